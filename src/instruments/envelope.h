// What the five instrument kinds share: the header line, default names and
// numbers, the block loop, the value-list data lines; and the .ENVELOPE
// section that holds the .ADSR, .MOD and .PITCH blocks.
#pragma once

#include <optional>
#include <string>

#include "instruments/builder.h"

namespace sonabrix::instruments {

// One instrument kind's keyword, messages and counters.
struct KindInfo {
  const char* keyword;
  const char* progress;
  bool echoData;  // -v prints each data line again
  const char* headerFailure;
  const char* dataFailure;
  const char* noRecord;
  const char* lineSays;  // -v trace of the header's tokens, or null
  const char* prefix;    // default name: prefix and a three-digit counter
  int Counters::*nameCounter;
  int Counters::*numberCounter;
};

// Adds a record with the header's name and number (none, or negative: the defaults).
using AddRecord = void (*)(Builder&, const std::optional<std::string>&, int);
// Reads the current data line into the last record; false, after its message, when there is none.
using DataLine = bool (*)(Builder&);

std::string GenerateName(Builder& b, const KindInfo& kind);
int GenerateNumber(Builder& b, const KindInfo& kind);

// A new record of the kind with the header's name and number, or the defaults.
template <typename Record>
Record NewRecord(Builder& b, const KindInfo& kind, const std::optional<std::string>& name,
                 int number) {
  Record record;
  record.name = name ? *name : GenerateName(b, kind);
  record.where = reader::HeaderLocation(b.reader);
  record.number = number < 0 ? GenerateNumber(b, kind) : number;
  return record;
}
// Reads a block: header line, then data lines up to the next section directive.
bool ProcessBlock(Builder& b, const KindInfo& kind, AddRecord add, DataLine data);

// The state of a value list being filled.
struct ValueList {
  int max;
  int& count;
  bool& tooManyReported;
  const char* tooMany;
};
// Reads the values of the current line; store(value) keeps one.
template <typename Store>
void ReadValueList(Builder& b, ValueList list, Store store);

// The .ENVELOPE section: its .ADSR, .MOD and .PITCH blocks.
bool ProcessEnvelope(Builder& b);

// Skips white space from c on; false at the end of the line or input.
bool skipBlanks(reader::Reader& r, int& c);

// Reports a value that its table stores as something else than what was written:
// in fewer bits, or as a byte the table reads as a marker or its end.
void WarnWrittenAs(Messages& msg, int value, int written);      // one byte
void WarnWrittenAsWord(Messages& msg, int value, int written);  // 16 bits
// A 16-bit field holds -32768 to 65535; otherwise it is reported.
void CheckWord(Messages& msg, int value);

template <typename Store>
void ReadValueList(Builder& b, ValueList list, Store store) {
  reader::Reader& r = b.reader;
  int c = r.NextInputChar();
  while (c != 0 && c != -1) {
    if (!skipBlanks(r, c)) return;
    r.markCommand();
    if (reader::isDigit(c) || c == '+' || c == '-') {
      r.ReplaceInputChar(c);
      int value = r.GetIntValue();
      if (list.count >= list.max) {
        if (!list.tooManyReported) {
          b.msg.error("%s", list.tooMany);
          list.tooManyReported = true;
        }
        r.ClearPushback();
        return;  // the rest of the line is dropped
      }
      b.msg.trace("%d ", value);
      store(value);
      ++list.count;
      c = r.NextInputChar();
      if (!skipBlanks(r, c)) return;
      if (c == ',') {
        c = r.NextInputChar();
        if (!skipBlanks(r, c)) return;
      }
      continue;
    }
    b.msg.error("Illegal Character %c : Ignoring\n", c);
    c = r.NextInputChar();
  }
}

}  // namespace sonabrix::instruments
