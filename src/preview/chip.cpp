/*
 * Turns the wanted sound of each channel into as few register writes as the chip needs. ChipWriter
 * keeps a copy of what it last wrote, set() writes the differences from it, and put() passes each
 * write to the listeners in order. rewrite() compares two such copies to move a chip from one
 * writer's state to another's. On the receiving side, ChannelSplitter follows the select writes to
 * route the rest by channel, and ChannelWrites uses it to filter a log.
 */
#include "preview/chip.h"

#include <algorithm>

namespace sonabrix::preview {

void ChipWriter::put(std::int64_t sample, int reg, int value) {
  for (ChipListener* l : listeners_) l->write(sample, reg, value);
}

void ChipWriter::select(std::int64_t sample, int channel) {
  // selected_ starts at 0 like the chip, so the first writes to channel 0 need no select.
  if (selected_ == channel) return;
  put(sample, kSelect, channel);
  selected_ = channel;
}

void ChipWriter::setMainBalance(std::int64_t sample, int left, int right) {
  const int value = (left & 15) << 4 | (right & 15);
  if (value == mainBalance_) return;
  put(sample, kMainBalance, value);
  mainBalance_ = value;
}

void ChipWriter::set(std::int64_t sample, int channel, const Voice& v) {
  if (channel < 0 || channel >= kChannels || !(mask_ >> channel & 1)) return;
  Registers& r = regs_[static_cast<std::size_t>(channel)];
  const int control = v.on ? kChannelOn | std::clamp(v.volume, 0, 31) : 0;
  // A channel that is off keeps its other registers until it sounds again.
  if (!v.on) {
    if (r.control != control) {
      select(sample, channel);
      put(sample, kControl, control);
      r.control = control;
    }
    return;
  }
  auto change = [&](int& held, int reg, int value) {
    if (held == value) return;
    select(sample, channel);
    put(sample, reg, value);
    held = value;
  };
  // A channel that plays noise needs no waveform until it plays tones again.
  const bool noise = v.noise && channel >= 4;
  if (!noise && v.wave != r.wave) {
    select(sample, channel);
    put(sample, kControl, kDda);
    put(sample, kControl, 0);
    for (std::uint8_t s : v.wave) put(sample, kWaveData, s & 31);
    r.wave = v.wave;
    // The load left the channel off, so the held value becomes 0; the last change() then sees a
    // difference and turns the channel on again even when its volume is the same.
    r.control = 0;
  }
  const int divider = std::clamp(v.divider, 1, 4095);
  // Each half is written only if its bits differ: from 0x0FE to 0x1FE the XOR is 0x100, so only
  // the high register is written. r.freq keeps the old value until both tests are done.
  if ((divider ^ r.freq) & 0xFF) {
    select(sample, channel);
    put(sample, kFreqLow, divider & 0xFF);
  }
  if ((divider ^ r.freq) >> 8) {
    select(sample, channel);
    put(sample, kFreqHigh, divider >> 8);
  }
  r.freq = divider;
  change(r.balance, kBalance, (v.panLeft & 15) << 4 | (v.panRight & 15));
  if (channel >= 4) change(r.noise, kNoise, noise ? kNoiseOn | (v.noiseField & 31) : 0);
  // Control goes last, so a channel that turns on already has its pitch and balance.
  change(r.control, kControl, control);
}

void ChipWriter::rewrite(std::int64_t sample, const ChipWriter& heard) {
  // Follows the selection of the chip being taken over, which may differ from selected_; neither
  // writer's copy changes here.
  int selected = heard.selected_;
  auto select = [&](int channel) {
    if (selected == channel) return;
    put(sample, kSelect, channel);
    selected = channel;
  };
  for (int channel = 0; channel < kChannels; ++channel) {
    const Registers& r = regs_[static_cast<std::size_t>(channel)];
    const Registers& was = heard.regs_[static_cast<std::size_t>(channel)];
    auto change = [&](int reg, int value, int old) {
      if (value == old) return;
      select(channel);
      put(sample, reg, value);
    };
    int control = was.control;
    // The waveform goes in as set() loads one: the channel off, from index 0.
    if (r.wave != was.wave) {
      select(channel);
      put(sample, kControl, kDda);
      put(sample, kControl, 0);
      for (std::uint8_t s : r.wave) put(sample, kWaveData, s & 31);
      control = 0;
    }
    change(kFreqLow, r.freq & 0xFF, was.freq & 0xFF);
    change(kFreqHigh, r.freq >> 8, was.freq >> 8);
    change(kBalance, r.balance, was.balance);
    if (channel >= 4) change(kNoise, r.noise, was.noise);
    change(kControl, r.control, control);
  }
  if (mainBalance_ != heard.mainBalance_) put(sample, kMainBalance, mainBalance_);
  // Later set() calls skip the select when selected_ matches, so the chip must end on that
  // channel.
  select(selected_);
}

void ChannelSplitter::write(std::int64_t sample, int reg, int value) {
  if (reg == kSelect) selected_ = value & 7;
  if (reg == kSelect || reg == kMainBalance) {
    for (ChipListener* l : channels_)
      if (l) l->write(sample, reg, value);
    return;
  }
  // Selections 6 and 7 pass the mask above but have no listener slot, so their writes are dropped.
  if (selected_ < kChannels && channels_[static_cast<std::size_t>(selected_)])
    channels_[static_cast<std::size_t>(selected_)]->write(sample, reg, value);
}

std::vector<TimedWrite> ChannelWrites(const std::vector<TimedWrite>& writes, int channel) {
  WriteLog log;
  std::array<ChipListener*, kChannels> channels{};
  channels[static_cast<std::size_t>(channel)] = &log;
  ChannelSplitter split(channels);
  for (const TimedWrite& w : writes) split.write(w.sample, w.reg, w.value);
  return std::move(log.writes);
}

}  // namespace sonabrix::preview
