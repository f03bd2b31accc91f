// The assembly writer. Every line of a song goes through the primitives
// below: they write the exact text to the current page, count data lines and
// split the output into a second page when the first is full. Each line is
// also handed, as an item, to the observers (listing, size report, label
// checks, preview), with the page and offset the writer gave it.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/diag.h"
#include "core/files.h"

namespace sonabrix {

// Thrown when the second page is full: the whole run ends.
struct PageLimitAbort {};

enum class ItemKind : unsigned char {
  Label,   // name: the label as written (prefix included)
  Equate,  // name: the equated label; text: its value as written
  Byte,    // value: the byte
  RefLow,  // name: the label referred to (prefix included)
  RefHigh,
  Word,  // name: the label the word holds (.dw, two bytes)
  Text,  // comment or blank line
};

// The origin of what the compiler writes of its own accord (TEMPO, TRACK_IX,
// the song header ...): no source line caused it. Its line is 0.
inline const Location kNoSourceLine{};

struct Item {
  ItemKind kind = ItemKind::Text;
  std::string_view name;
  std::string_view text;
  int value = 0;
  int bytes = 0;   // bytes on the page: 1 for a byte or half a reference, 2 for a word
  int page = 1;    // 1 or 2
  int offset = 0;  // bytes before this item on its page
  // The source line that caused the item when it is not the line being read
  // (a table entry points at its record's header line); null otherwise.
  const Location* origin = nullptr;
  // A label line's name: its number in the file's NameTable, which its
  // writer found already; kNoNumber for every other item.
  static constexpr std::uint32_t kNoNumber = UINT32_MAX;
  std::uint32_t nameNumber = kNoNumber;
};

// Who is writing: lets the size report sum bytes by track, channel, macro or
// table. It views names that outlive the scope that sets it (the song's, the
// records', the tables'); an observer copies what it keeps.
struct Owner {
  enum Kind : unsigned char { None, Header, Channel, Macro, Table } kind = None;
  std::string_view track;  // for channels and macros: the track's name; for entries: the table
  std::string_view name;   // channel, macro, table or entry name
};

// A set of item kinds, one bit each.
using ItemKinds = unsigned;
constexpr ItemKinds KindBit(ItemKind kind) { return 1u << static_cast<unsigned>(kind); }
constexpr ItemKinds kAllKinds = ~0u;

class ItemObserver {
 public:
  virtual ~ItemObserver() = default;
  virtual void item(const Item& item, const Owner& owner) = 0;
  // The kinds it is handed; most lines are bytes, which an observer that
  // ignores them should leave out.
  virtual ItemKinds wants() const { return kAllKinds; }
};

// Where the set-up file places a page: its bank (the second page goes to the
// bank after the first, saturating) and the address of its first byte.
inline int PageBank(int firstBank, int page) {
  return page == 1 || firstBank == std::numeric_limits<int>::max() ? firstBank : firstBank + 1;
}
inline constexpr int PageAddress(int page) { return page == 1 ? 0x8000 : 0xA000; }

// How an instrument table writes its byte lines.
enum class TableForm : unsigned char {
  OneTab,    // "\t.db\t$%02x"
  TwoTabs,   // "\t.db\t\t$%02x" (waveform samples)
  UpperHex,  // "\t.db\t$%02X" (the envelope markers $FB, $FC)
};

class Emitter {
 public:
  // A page holds one bank.
  static constexpr int kPageBytes = 8192;

  // hdrName: the -h=NAME prefix of every label, or none.
  Emitter(FileSystem& fs, Diag& diag, const std::optional<std::string>& hdrName);
  ~Emitter();
  Emitter(const Emitter&) = delete;
  Emitter& operator=(const Emitter&) = delete;

  // Opens the first page; false when it cannot be opened. The pages are
  // opened through the file's OutputBatch, which puts them in place.
  bool openFirstPage(const std::string& outputName);
  // Flushes and closes the current page; false (after the message) on a write error.
  bool finish();
  // Stops writing without reporting (after a failure that was reported).
  void abandon();

  // The primitives.
  void OutputLabel(std::string_view name);  // "name:" without a line end
  // "name:\n"; number: the name's number in the file's NameTable, if known.
  void OutputLabelCR(std::string_view name, std::uint32_t number = Item::kNoNumber);
  void OutputIndexLabel(std::string_view name);
  // Inline: most lines of a song are channel bytes.
  void OutputByteCode(int value) {
    unsigned v = static_cast<unsigned>(value) & 0xFFu;
    char* line = room(kByteLine.size());
    kByteLine.copy(line, kByteLine.size());
    line[8] = kHexDigits[v >> 4];
    line[9] = kHexDigits[v & 15];
    byteWritten(static_cast<int>(v));
  }
  void OutputReference(std::string_view name);
  // The byte line just written is counted; the page splits when it is full.
  void CountByte() {
    // The line's bytes are already on the page (notify added them).
    if (pageOffset_ < kPageBytes)
      ++outBytes_;
    else
      pageFull();
  }
  void OutputHeader();

  // A label followed by the rest of an equate line, e.g. "\t\t=\t\t$0000\n".
  void Equate(std::string_view name, std::string_view rest);
  // An equate whose value is a label: lead, the label and the line end.
  void EquateLabel(std::string_view name, std::string_view lead, std::string_view label);
  // An uncounted line of the tables' own text (comments, blank lines).
  void Text(std::string_view text);
  // A counted byte line of an instrument table.
  void TableByte(TableForm form, int value);

  const std::string& outputName() const { return outputName_; }
  const std::optional<std::string>& outputName2() const { return outputName2_; }
  // Counted lines on the current page, and the bytes they stand for.
  int outBytes() const { return outBytes_; }
  int pageBytes() const { return pageOffset_; }
  int page() const { return page_; }

  // What every label and reference carries before its name: "NAME_" under
  // -h=NAME, else nothing.
  const std::string& prefix() const { return prefix_; }

  // Who writes (the owner) and the source line the items come from (the
  // origin; null for the line being read) while it lives; what was set
  // before comes back at its end.
  class Scope {
   public:
    Scope(Emitter& out, Owner owner, const Location* origin);
    Scope(Emitter& out, Owner owner);             // the origin stays
    Scope(Emitter& out, const Location* origin);  // the owner stays
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Emitter& out_;
    Owner owner_;  // the ones before
    bool ownerSet_;
    const Location* origin_;
  };
  void addObserver(ItemObserver* observer);

 private:
  static constexpr std::string_view kByteLine = "\t\t.db\t\t$00\n";
  static constexpr char kHexDigits[] = "0123456789abcdef";
  // The page's text is gathered in one buffer, allocated once, and written
  // out whenever it holds kFlushAt bytes.
  static constexpr std::size_t kFlushAt = 1 << 16;
  static constexpr std::size_t kBufferBytes = kFlushAt + 256;
  // Room for n more characters at the end of the buffer (n < 256).
  char* room(std::size_t n) {
    if (used_ + n > kBufferBytes) flushPage();
    char* at = buf_.get() + used_;
    used_ += n;
    return at;
  }
  // Inline: most texts are a few characters, often constant ones.
  void put(std::string_view text) {
    if (text.size() <= kBufferBytes - used_) {
      std::memcpy(buf_.get() + used_, text.data(), text.size());
      used_ += text.size();
      if (used_ >= kFlushAt) flushPage();
      return;
    }
    putPieces(text);
  }
  // A text longer than the buffer's room, in pieces.
  void putPieces(std::string_view text);
  // A counted byte line was written: its item goes to those that want bytes.
  void byteWritten(int value) {
    if (wanted_ & KindBit(ItemKind::Byte))
      notify(ItemKind::Byte, {}, {}, value, 1);
    else
      ++pageOffset_;
    CountByte();
  }
  void putName(std::string_view name);  // with the -h=NAME prefix
  void notify(ItemKind kind, std::string_view name, std::string_view text, int value, int bytes,
              std::uint32_t number = Item::kNoNumber);
  void referenceLine(bool high, std::string_view name);
  void flushPage();
  void pageFull();
  bool closePage();
  void split();

  FileSystem& fs_;
  Diag& diag_;
  const std::string prefix_;
  std::unique_ptr<OutputFile> page_file_;
  std::string pageName_;
  std::unique_ptr<char[]> buf_;
  std::size_t used_ = 0;
  bool writeFailed_ = false;
  std::string outputName_;
  std::optional<std::string> outputName2_;
  int outBytes_ = 0;
  int page_ = 1;
  int pageOffset_ = 0;  // bytes on the current page
  std::string scratch_;
  Owner owner_;
  const Location* origin_ = nullptr;
  struct Watcher {
    ItemObserver* observer;
    ItemKinds kinds;
  };
  std::vector<Watcher> observers_;
  ItemKinds wanted_ = 0;  // what any of them wants
};

}  // namespace sonabrix
