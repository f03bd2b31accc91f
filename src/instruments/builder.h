// What the instrument blocks are read with and their records kept in.
#pragma once

#include "core/diag.h"
#include "core/instrument_names.h"
#include "core/streams.h"
#include "instruments/model.h"
#include "reader/lines.h"

namespace sonabrix::instruments {

// The reader, the file's messages, the record of instrument choices (drum
// items choose envelopes and waveforms), the records, the names that choose
// blocks and the run's counters of default names and numbers.
struct Builder {
  reader::Reader& reader;
  Messages& msg;
  StreamRecord& streams;
  Instruments& inst;
  InstrumentNames& names;
  Counters& counters;

  // Notes an instrument chosen by its number at the item the reader stands on.
  void choose(Choice kind, int number) { streams.select(kind, number, reader.point()); }
};

}  // namespace sonabrix::instruments
