// The names of the instrument blocks read so far, for the commands that choose
// one by its name (@NAME, @ENAME, ^MENAME, ^PENAME): each name written on a
// block's header line, with the number that selects the block, its place in
// the table of its kind. Waveforms, modulation and pitch envelopes take a
// place only when they hold data; every volume envelope takes one.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/streams.h"

namespace sonabrix {

class InstrumentNames {
 public:
  // A new block of the kind (Waveform, Envelope, ModEnvelope or
  // PitchEnvelope) with the name on its header line, or none.
  void add(Choice kind, const std::optional<std::string>& name);
  // The last block of the kind holds data.
  void holdsData(Choice kind);

  struct Block {
    std::string name;  // empty when its header gave none
    bool placed;       // it has a place in its table
    int number;        // that place
  };
  // The first block of the kind with that name.
  const Block* find(Choice kind, std::string_view name) const;
  const std::vector<Block>& blocks(Choice kind) const { return blocks_[slot(kind)]; }

 private:
  static std::size_t slot(Choice kind) { return static_cast<std::size_t>(kind); }
  std::array<std::vector<Block>, 4> blocks_;
  std::array<int, 4> placed_{};
};

}  // namespace sonabrix
