/*
 * Writes a text listing that sets the bytes, labels and references produced under the source line
 * they came from. A line is held back as a pending header until an item of its own or the next
 * line prints it, while bytes and references gather in a row that labels, equates and new headers
 * close. All text passes through one buffer, written out in large pieces. The tables follow the
 * source, and finish comes last, since it adds the summary and closes the file.
 */
#include "observers/listing.h"

#include <array>
#include <cstdio>

namespace sonabrix::observers {

namespace {
constexpr int kRowBytes = 8;
constexpr std::size_t kFlushAt = 1 << 16;

bool sameLine(const Location& a, const Location& b) { return a.line == b.line && a.file == b.file; }

std::string hex2(int v) {
  char t[4];
  // The mask keeps one byte: -1 gives ff, 256 gives 00.
  std::snprintf(t, sizeof t, "%02x", v & 0xFF);
  return t;
}
}  // namespace

Listing::Listing(std::unique_ptr<OutputFile> file, std::string source, int bank)
    : file_(std::move(file)), source_(std::move(source)), bank_(bank) {
  put("; sonabrix listing of " + source_ + "\n");
  put("; each source line is followed by what it produced:\n");
  put(";   page  bank  address  bytes (hexadecimal), labels and references\n\n");
}

void Listing::put(const std::string& text) {
  buf_ += text;
  if (buf_.size() >= kFlushAt && file_) {
    // After a failed write nothing more is written, but the buffer is still emptied so it cannot
    // grow; finish reports the failure.
    if (!failed_ && !file_->write(buf_.data(), buf_.size())) failed_ = true;
    buf_.clear();
  }
}

std::string Listing::place(int page, int offset) const {
  char t[48];
  std::snprintf(t, sizeof t, "    %d  %4d  $%04X  ", page, PageBank(bank_, page),
                PageAddress(page) + offset);
  return t;
}

void Listing::flushRow() {
  if (rowCount_ == 0) return;
  put(place(rowPage_, rowOffset_) + row_ + "\n");
  row_.clear();
  rowCount_ = 0;
}

void Listing::flushHeader() {
  if (pendingHeader_.empty()) return;
  // The open row belongs to an earlier line, so it must go out before the new header.
  flushRow();
  put(pendingHeader_);
  pendingHeader_.clear();
  printedAt_ = pendingAt_;
}

void Listing::line(const reader::Reader& reader) {
  // The previous line is printed now, with or without bytes.
  flushHeader();
  // Overwrites pendingAt_, which flushHeader has just copied to printedAt_; the flush has to come
  // first.
  reader.location(pendingAt_, true);
  char at[32];
  std::snprintf(at, sizeof at, ":%lld", static_cast<long long>(pendingAt_.line));
  std::string head = pendingAt_.file + at;
  // Pads short heads so the source text lines up: "a.mml:7" gets 11 blanks. Longer heads are left
  // whole.
  if (head.size() < 18) head.resize(18, ' ');
  pendingHeader_ = head + "  " + reader.line() + "\n";
}

void Listing::beginTables() {
  flushHeader();
  flushRow();
  tables_ = true;
  put("\n; tables\n");
}

void Listing::rowItem(const Item& item, const std::string& text) {
  // The limit counts items, not bytes: WORD(name) fills one of the eight places, as a single byte
  // does. A row never spans two pages, since its address is that of its first item.
  if (rowCount_ > 0 && (rowCount_ >= kRowBytes || item.page != rowPage_)) flushRow();
  if (rowCount_ == 0) {
    rowPage_ = item.page;
    rowOffset_ = item.offset;
  } else {
    row_ += " ";
  }
  row_ += text;
  ++rowCount_;
}

void Listing::item(const Item& item, const Owner&) {
  // An item of the line read last (not one written for an earlier header).
  if (!tables_ && (!item.origin || !sameLine(*item.origin, printedAt_))) flushHeader();
  std::string name(item.name);
  switch (item.kind) {
    case ItemKind::Label: {
      flushRow();
      labels_.push_back({name, item.page, item.offset});
      std::string where;
      if (tables_ && item.origin && item.origin->line > 0)
        where = "    ; " + item.origin->file + ":" + std::to_string(item.origin->line);
      put(place(item.page, item.offset) + name + ":" + where + "\n");
      break;
    }
    case ItemKind::Equate: {
      flushRow();
      std::string value(item.text);
      while (!value.empty() && (value.back() == '\n' || value.back() == '\t')) value.pop_back();
      // Drops the leading tabs and equals signs: "\t=\t5" becomes "5". A text of nothing else
      // leaves the value blank.
      std::size_t k = value.find_first_not_of("\t=");
      put("                           " + name + " = " +
          (k == std::string::npos ? "" : value.substr(k)) + "\n");
      break;
    }
    case ItemKind::Byte: rowItem(item, hex2(item.value)); break;
    case ItemKind::RefLow: rowItem(item, "LOW(" + name + ")"); break;
    case ItemKind::RefHigh: rowItem(item, "HIGH(" + name + ")"); break;
    case ItemKind::Word: rowItem(item, "WORD(" + name + ")"); break;
    // Returns before the count below, and leaves the row open.
    case ItemKind::Text: return;
  }
  pageBytes_[item.page == 2 ? 1 : 0] += item.bytes;
}

bool Listing::finish(const std::vector<std::string>& pages) {
  flushHeader();
  flushRow();
  put("\n; summary\n");
  for (std::size_t p = 0; p < pages.size() && p < 2; ++p) {
    int page = static_cast<int>(p) + 1;
    int bytes = pageBytes_[p];
    char t[160];
    // The last address is inclusive: 16 bytes end at start + 15, and an empty page shows its start
    // twice.
    std::snprintf(t, sizeof t, ";   page %d: %s in bank %d, $%04X-$%04X, %d bytes\n", page,
                  pages[p].c_str(), PageBank(bank_, page), PageAddress(page),
                  PageAddress(page) + (bytes > 0 ? bytes - 1 : 0), bytes);
    put(t);
  }
  put(";   labels: page  bank  address\n");
  for (const Label& l : labels_) put(place(l.page, l.offset) + l.name + "\n");
  bool ok = !failed_;
  if (file_) {
    if (ok && !buf_.empty()) ok = file_->write(buf_.data(), buf_.size());
    // close stands before ok so that the file is closed even after a failed write.
    ok = file_->close() && ok;
  }
  buf_.clear();
  return ok;
}

}  // namespace sonabrix::observers
