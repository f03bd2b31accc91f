// Instrument records collected while a source file is read and written as
// tables after it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/diag.h"

namespace sonabrix::instruments {

struct Wave {
  std::string name;
  int number = 0;
  Location where;  // its header line
  std::array<int, 32> data{};
  int count = 0;
  bool tooManyReported = false;
};

// One node of an ADSR envelope's steps: an optional level, then decays.
struct FreqLevel {
  bool hasLevel = false;
  int level = 0;
  int decayCount = 0;
  std::array<int, 32> decayTime{};
  std::array<int, 32> decayRate{};
};

struct Freq {
  std::string name;
  int number = 0;
  Location where;  // its header line
  bool hasRelease = false;
  int release = 0;
  std::vector<FreqLevel> levels;
};

// A modulation or pitch envelope: up to 85 values.
struct Modu {
  std::string name;
  int number = 0;
  Location where;  // its header line
  std::array<int, 85> data{};
  int count = 0;
  bool tooManyReported = false;
};
using Pitch = Modu;

struct Perc {
  std::string name;
  int number = 0;
  Location where;  // its header line
  int highestEntry = 0;
  int currentEntry = 0;
  std::array<std::array<int, 80>, 12> items{};
  std::array<int, 12> itemCounts{};
  std::array<Location, 12> drumWhere{};  // the line of each drum defined
};

struct Instruments {
  std::vector<Wave> waves;
  std::vector<Freq> freqs;
  std::vector<Modu> modus;
  std::vector<Pitch> pitches;
  std::optional<Perc> DrumTable;
};

// Counters behind the default names and numbers of records; they run on
// across the files of a run.
struct Counters {
  int nextGeneratedWave = 0, maxWave = 0;
  int nextGeneratedFreq = 0, maxFreq = 0;
  int nextGeneratedModu = 0, maxModu = 0;
  int nextGeneratedPitch = 0, maxPitch = 0;
  int nextGeneratedPerc = 0, maxPerc = 0;
};

}  // namespace sonabrix::instruments
