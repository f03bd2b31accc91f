/*
 * Turns labels, bytes, references and equates into assembly text, gathered in one buffer and
 * written to the current page. A primitive first puts its text, then calls notify, which hands an
 * item to the interested observers and advances the page offset; lines that hold data then go
 * through CountByte. That order matters, because CountByte decides from the advanced offset
 * whether the page is full. The first full page is closed and a second one opened, while a full
 * second page ends the run with an exception. openFirstPage comes before any output, and finish or
 * abandon ends it.
 */
#include "core/emitter.h"

#include <algorithm>
#include <utility>

namespace sonabrix {

namespace {
constexpr char kHexUpper[] = "0123456789ABCDEF";
}  // namespace

// A present but empty hdrName still gives the prefix "_"; only an absent one leaves names bare.
Emitter::Emitter(FileSystem& fs, Diag& diag, const std::optional<std::string>& hdrName)
    : fs_(fs),
      diag_(diag),
      prefix_(hdrName ? *hdrName + "_" : std::string()),
      buf_(std::make_unique_for_overwrite<char[]>(kBufferBytes)) {}

Emitter::~Emitter() = default;

// Clearing outputName2_ is what lets pageFull split again for the new output.
bool Emitter::openFirstPage(const std::string& outputName) {
  outputName_ = outputName;
  outputName2_.reset();
  page_file_ = fs_.openWrite(outputName);
  if (!page_file_) return false;
  pageName_ = outputName;
  used_ = 0;
  writeFailed_ = false;
  outBytes_ = 0;
  page_ = 1;
  pageOffset_ = 0;
  return true;
}

// After one failed write the later text is dropped, yet used_ still returns to 0 so the buffer
// keeps taking text. The failure is reported by closePage.
void Emitter::flushPage() {
  if (page_file_ && used_ > 0 && !writeFailed_ && !page_file_->write(buf_.get(), used_))
    writeFailed_ = true;
  used_ = 0;
}

void Emitter::putPieces(std::string_view text) {
  while (!text.empty()) {
    if (used_ == kBufferBytes) flushPage();
    std::size_t n = std::min(text.size(), kBufferBytes - used_);
    text.copy(buf_.get() + used_, n);
    used_ += n;
    text.remove_prefix(n);
  }
  if (used_ >= kFlushAt) flushPage();
}

// wants() is asked only here, so a later change in its answer has no effect. The pointer is not
// owned and must stay valid while items are written.
void Emitter::addObserver(ItemObserver* observer) {
  observers_.push_back({observer, observer->wants()});
  wanted_ |= observers_.back().kinds;
}

bool Emitter::closePage() {
  if (!page_file_) return true;
  flushPage();
  bool ok = page_file_->close() && !writeFailed_;
  // The error is read before reset() destroys the file that holds it.
  const int error = page_file_->error();
  page_file_.reset();
  if (!ok) {
    diag_.print("Error Writing Output [%s]\n", pageName_.c_str());
    diag_.cause(error);
  }
  writeFailed_ = false;
  return ok;
}

bool Emitter::finish() { return closePage(); }

// The page is dropped without close(), so its OutputBatch entry stays unclosed and a commit naming
// it is refused.
void Emitter::abandon() {
  used_ = 0;
  page_file_.reset();
}

Emitter::Scope::Scope(Emitter& out, Owner owner, const Location* origin)
    : out_(out),
      owner_(std::exchange(out.owner_, owner)),
      ownerSet_(true),
      origin_(std::exchange(out.origin_, origin)) {}

Emitter::Scope::Scope(Emitter& out, Owner owner) : Scope(out, owner, out.origin_) {}

Emitter::Scope::Scope(Emitter& out, const Location* origin)
    : out_(out), ownerSet_(false), origin_(std::exchange(out.origin_, origin)) {}

Emitter::Scope::~Scope() {
  if (ownerSet_) out_.owner_ = owner_;
  out_.origin_ = origin_;
}

void Emitter::putName(std::string_view name) {
  if (!prefix_.empty()) put(prefix_);
  put(name);
}

// The item carries the offset before its own bytes. Its name may view scratch_, which the next
// prefixed item overwrites, so observers must copy it.
void Emitter::notify(ItemKind kind, std::string_view name, std::string_view text, int value,
                     int bytes, std::uint32_t number) {
  if (wanted_ & KindBit(kind)) {
    Item item;
    item.kind = kind;
    item.nameNumber = number;
    item.text = text;
    item.value = value;
    item.bytes = bytes;
    item.page = page_;
    item.offset = pageOffset_;
    item.origin = origin_;
    // Names as the page writes them: an empty one still gets the prefix.
    if (!prefix_.empty() && kind != ItemKind::Byte && kind != ItemKind::Text) {
      scratch_.assign(prefix_);
      scratch_.append(name);
      item.name = scratch_;
    } else {
      item.name = name;
    }
    for (const Watcher& w : observers_)
      if (w.kinds & KindBit(kind)) w.observer->item(item, owner_);
  }
  // Advances even when no observer wants the kind, since page splitting depends on it.
  pageOffset_ += bytes;
}

void Emitter::OutputLabel(std::string_view name) {
  putName(name);
  put(":");
  notify(ItemKind::Label, name, {}, 0, 0);
}

void Emitter::OutputLabelCR(std::string_view name, std::uint32_t number) {
  putName(name);
  put(":\n");
  notify(ItemKind::Label, name, {}, 0, 0, number);
}

void Emitter::OutputIndexLabel(std::string_view name) {
  putName(name);
  put("_IX:\n");
  if (!(wanted_ & KindBit(ItemKind::Label))) return;
  std::string full(name);
  full += "_IX";
  notify(ItemKind::Label, full, {}, 0, 0);
}

void Emitter::referenceLine(bool high, std::string_view name) {
  put(high ? "\t\t.db\t\tHIGH(" : "\t\t.db\t\tLOW(");
  putName(name);
  put(")\n");
  notify(high ? ItemKind::RefHigh : ItemKind::RefLow, name, {}, 0, 1);
  CountByte();
}

// Each half is counted by itself: with 8191 bytes on the first page, the low half fills it and the
// high half starts page 2.
void Emitter::OutputReference(std::string_view name) {
  referenceLine(false, name);
  referenceLine(true, name);
}

void Emitter::TableByte(TableForm form, int value) {
  // Only the low eight bits are written: -1 gives $FF in UpperHex and $ff in the other forms.
  unsigned v = static_cast<unsigned>(value) & 0xFFu;
  const char* digits = form == TableForm::UpperHex ? kHexUpper : kHexDigits;
  const std::string_view lead = form == TableForm::TwoTabs ? "\t.db\t\t$" : "\t.db\t$";
  char* line = room(lead.size() + 3);
  lead.copy(line, lead.size());
  line[lead.size()] = digits[v >> 4];
  line[lead.size() + 1] = digits[v & 15];
  line[lead.size() + 2] = '\n';
  byteWritten(static_cast<int>(v));
}

void Emitter::Equate(std::string_view name, std::string_view rest) {
  putName(name);
  put(":");
  put(rest);
  notify(ItemKind::Equate, name, rest, 0, 0);
}

void Emitter::EquateLabel(std::string_view name, std::string_view lead, std::string_view label) {
  // Equate prefixes only the name, so the label in the value gets its prefix here.
  std::string rest(lead);
  rest += prefix_;
  rest += label;
  rest += '\n';
  Equate(name, rest);
}

void Emitter::Text(std::string_view text) {
  put(text);
  notify(ItemKind::Text, {}, text, 0, 0);
}

// Reached as soon as the offset is 8192 or more, by the line that fills the page and not by the
// one after it.
void Emitter::pageFull() {
  // The line just written fills the bank; it stays on this page.
  if (outputName2_) {
    // The song does not fit: its pages are dropped with the file.
    diag_.print("Output Exceeds 16K Limit! Aborting!\n");
    throw PageLimitAbort{};
  }
  split();
}

void Emitter::split() {
  diag_.print("Page Overflow: Breaking File!\n");
  std::string second = outputName_;
  // The first page's name ends in ".asm": "2" goes before it.
  second.insert(second.size() >= 4 ? second.size() - 4 : second.size(), "2");
  outputName2_ = second;
  diag_.print("New File: [%s]\n", second.c_str());
  // pageName_ still holds the first page's name here, so a write error names the right file.
  if (!closePage()) throw FileFailed{};
  page_file_ = fs_.openWrite(second);
  if (!page_file_) {
    diag_.print("Error Opening Output [%s]\n", second.c_str());
    diag_.cause(fs_.lastError());
    throw FileFailed{};
  }
  pageName_ = second;
  page_ = 2;
  pageOffset_ = 0;
  outBytes_ = 0;
}

// Writes 16 bytes in 14 counted lines: six references of two one-byte lines each, and two words of
// two bytes each.
void Emitter::OutputHeader() {
  const Scope header(*this, {Owner::Header, "", "hdr"}, &kNoSourceLine);
  Text(";----------header-----------\n");
  OutputLabelCR("hdr");
  for (const char* name : {"TRACK_IX", "PITCH_IX", "FREQ_IX", "MODU_IX", "DRUM_TAB"})
    OutputReference(name);
  for (const char* name : {"TEMPO", "N_WAVES"}) {
    put("\t\t.dw\t\t");
    putName(name);
    put("\n");
    notify(ItemKind::Word, name, {}, 0, 2);
    CountByte();
  }
  OutputReference("WAVE_BASE");
  Text(";--------end header ---------\n");
}

}  // namespace sonabrix
