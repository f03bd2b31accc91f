// The listing of --listing: every source line the compiler read, with the
// bytes it produced and where they lie (page, bank, address), then the
// tables, then a summary of the pages and every label.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/emitter.h"
#include "core/files.h"
#include "reader/lines.h"

namespace sonabrix::observers {

class Listing final : public ItemObserver, public reader::LineObserver {
 public:
  Listing(std::unique_ptr<OutputFile> file, std::string source, int bank);

  void line(const reader::Reader& reader) override;
  void item(const Item& item, const Owner& owner) override;
  // Everything after this comes from the tables written after the source.
  void beginTables();
  // Writes the summary and closes the file; false on a write error.
  bool finish(const std::vector<std::string>& pages);
  // Why the file's last write or close failed (an errno value).
  int error() const { return file_ ? file_->error() : 0; }

 private:
  struct Label {
    std::string name;
    int page;
    int offset;
  };
  void put(const std::string& text);
  void flushHeader();
  void flushRow();
  void rowItem(const Item& item, const std::string& text);
  std::string place(int page, int offset) const;

  std::unique_ptr<OutputFile> file_;
  bool failed_ = false;
  std::string source_;
  int bank_;
  std::string buf_;
  std::string pendingHeader_;  // the last delivered line, printed with its first item
  Location pendingAt_;
  Location printedAt_;  // the line whose header was printed last
  bool tables_ = false;
  std::string row_;  // bytes of the row being filled
  int rowPage_ = 1, rowOffset_ = 0, rowCount_ = 0;
  std::vector<Label> labels_;
  std::array<int, 2> pageBytes_{};
};

}  // namespace sonabrix::observers
