// Hand-made item streams for the preview's tests: what the Emitter would hand
// its observers, written item by item with page and offset kept.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "core/emitter.h"
#include "preview/image.h"

namespace sonabrix::preview::test {

class ItemStream {
 public:
  ItemStream& label(const std::string& name) { return send(ItemKind::Label, name, "", 0, 0); }
  ItemStream& equate(const std::string& name, const std::string& text) {
    return send(ItemKind::Equate, name, text, 0, 0);
  }
  ItemStream& bytes(std::initializer_list<int> values) {
    for (int v : values) send(ItemKind::Byte, "", "", v, 1);
    return *this;
  }
  ItemStream& bytes(const std::vector<int>& values) {
    for (int v : values) send(ItemKind::Byte, "", "", v, 1);
    return *this;
  }
  ItemStream& ref(const std::string& name) {
    send(ItemKind::RefLow, name, "", 0, 1);
    return send(ItemKind::RefHigh, name, "", 0, 1);
  }
  ItemStream& word(const std::string& name) { return send(ItemKind::Word, name, "", 0, 2); }
  // Goes on with the second page, as the page split does.
  ItemStream& secondPage() {
    page_ = 2;
    offset_ = 0;
    return *this;
  }
  Image image() const { return builder_.build(); }

  // A track entry for channels 1..6 named C1..C6 (those listed) and TRACK_IX
  // listing it as place 0.
  ItemStream& trackTable(std::initializer_list<int> channels) {
    int mask = 0;
    for (int n : channels) mask |= 1 << (n - 1);
    label("Track000").bytes({mask});
    for (int n : channels) ref("C" + std::to_string(n));
    return label("TRACK_IX").ref("Track000");
  }

 private:
  ItemStream& send(ItemKind kind, const std::string& name, const std::string& text, int value,
                   int size) {
    Item item;  // the builder copies what it keeps
    item.kind = kind;
    item.name = name;
    item.text = text;
    item.value = value;
    item.bytes = size;
    item.page = page_;
    item.offset = offset_;
    builder_.item(item, Owner{});
    offset_ += size;
    return *this;
  }

  ImageBuilder builder_;
  int page_ = 1;
  int offset_ = 0;
};

}  // namespace sonabrix::preview::test
