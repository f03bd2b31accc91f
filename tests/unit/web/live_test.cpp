// The playground's live player (web/wasm/live.cpp), natively: what it plays
// against the preview's own rendering of the same register writes.
#include "live.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace sonabrix::web {
namespace {

using preview::ChipWriter;
using preview::Playback;
using preview::TimedWrite;
using preview::Voice;

constexpr std::int64_t kFrames = 44100;

// The writes of three channels holding notes (a square, a saw, a triangle)
// that change every tenth of a second, as the player's chip writer makes
// them; only the channels in mask are written.
std::vector<TimedWrite> song(unsigned mask) {
  preview::WriteLog log;
  ChipWriter chip(mask);
  chip.addListener(&log);
  std::array<Voice, 3> voices;
  for (int i = 0; i < 32; ++i) {
    voices[0].wave[static_cast<std::size_t>(i)] = i < 16 ? 31 : 0;
    voices[1].wave[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    voices[2].wave[static_cast<std::size_t>(i)] =
        static_cast<std::uint8_t>(i < 16 ? 2 * i : 62 - 2 * i);
  }
  for (std::int64_t at = 0; at < kFrames; at += kFrames / 10) {
    chip.setMainBalance(at, 15, 15);
    const int step = static_cast<int>(at / (kFrames / 10));
    for (int c = 0; c < 3; ++c) {
      Voice v = voices[static_cast<std::size_t>(c)];
      v.on = true;
      v.volume = 28 - c;
      v.divider = preview::NoteDivider(36 + 4 * c + step % 3);
      chip.set(at, c, v);
    }
  }
  return log.writes;
}

// The preview's rendering (RenderTrack) of writes, as -1..1 samples.
std::vector<float> preview(const std::vector<TimedWrite>& writes, const Playback& playback) {
  std::vector<float> out;
  preview::RenderTrack(writes, playback, [&](const std::int16_t* samples, std::size_t n) {
    for (std::size_t k = 0; k < 2 * n; ++k)
      out.push_back(static_cast<float>(samples[k]) / 32768.0f);
    return true;
  });
  return out;
}

// The live player's frames, in blocks of `block`, with `change` called
// before each block at its first frame.
template <class Change>
std::vector<float> live(LivePlayer& player, int block, Change change) {
  std::vector<float> out, left(static_cast<std::size_t>(block)), right(left.size());
  for (;;) {
    change(static_cast<std::int64_t>(out.size() / 2));
    const int n = player.render(block, left.data(), right.data(), nullptr);
    for (int i = 0; i < n; ++i) {
      out.push_back(left[static_cast<std::size_t>(i)]);
      out.push_back(right[static_cast<std::size_t>(i)]);
    }
    if (n < block) return out;
  }
}

Playback played() {
  Playback p;
  p.frames = kFrames;
  p.fadeStart = kFrames / 2;  // a fade that ends after the last frame
  return p;
}

TEST(LivePlayer, PlaysThePreviewsSamplesInAnyBlocks) {
  const std::vector<float> expected = preview(song(0x3F), played());
  for (int block : {128, 77, 4096}) {
    SCOPED_TRACE(block);
    LivePlayer player(song(0x3F), played());
    EXPECT_EQ(live(player, block, [](std::int64_t) {}), expected);
  }
}

TEST(LivePlayer, ChannelsMutedFromTheStartAreThePreviewOfTheOthers) {
  for (unsigned muted : {0x2u, 0x5u, 0x7u}) {
    SCOPED_TRACE(muted);
    LivePlayer player(song(0x3F), played(), muted);
    EXPECT_EQ(live(player, 128, [](std::int64_t) {}), preview(song(~muted & 0x3F), played()));
  }
}

// The root mean square of samples from..to of one side, and the count of
// its rising zero crossings.
struct Measure {
  double rms = 0;
  int crossings = 0;
};
Measure measure(const std::vector<float>& s, std::int64_t from, std::int64_t to) {
  Measure m;
  for (std::int64_t i = from; i < to; ++i) {
    const float v = s[static_cast<std::size_t>(2 * i)];
    m.rms += v * v;
    if (i > from && s[static_cast<std::size_t>(2 * i - 2)] < 0 && v >= 0) ++m.crossings;
  }
  m.rms = std::sqrt(m.rms / static_cast<double>(to - from));
  return m;
}

TEST(LivePlayer, AChannelMutedWhilePlayingFallsSilentAndComesBackWithItsNote) {
  // Channel 2 muted at 0.2 s and heard again at 0.42 s, in the middle of notes.
  LivePlayer player(song(0x3F), played());
  const std::vector<float> out = live(player, 128, [&](std::int64_t at) {
    if (at == 128 * 69) player.mute(0x2);
    if (at == 128 * 145) player.mute(0);
  });
  const std::vector<float> others = preview(song(0x3F & ~0x2u), played());
  const std::vector<float> alone = preview(song(0x2), played());
  std::vector<float> rest(out.size());
  for (std::size_t k = 0; k < out.size(); ++k) rest[k] = out[k] - others[k];
  // A change is heard from the block the chips render next, which may begin
  // up to 4096 frames on (the chips render up to the next write, as for the
  // WAV): here at the next write after it, at 0.3 s and at 0.5 s. While muted
  // only the others sound; once heard again, what is left over the others is
  // channel 2 as loud and as high as it sounds alone.
  EXPECT_LT(measure(rest, 13500, 17500).rms, 0.02 * measure(alone, 13500, 17500).rms);
  const Measure back = measure(rest, 22500, 30000), expected = measure(alone, 22500, 30000);
  EXPECT_NEAR(back.rms, expected.rms, 0.05 * expected.rms);
  EXPECT_NEAR(back.crossings, expected.crossings, 2);
}

TEST(LivePlayer, ASeekStartsThereWithTheRegistersAsTheRunSetThem) {
  LivePlayer player(song(0x3F), played());
  player.seek(kFrames / 2);
  EXPECT_EQ(player.position(), kFrames / 2);
  // Each channel's own sound (its scope) sounds the notes it plays alone from
  // there, in another phase of their waves.
  std::vector<float> left(128), right(128), scopes(6 * 128);
  std::array<std::vector<float>, 3> heard;
  std::int64_t frames = 0;
  for (int n = 128; n == 128; frames += n) {
    n = player.render(128, left.data(), right.data(), scopes.data());
    for (std::size_t c = 0; c < heard.size(); ++c)
      for (int i = 0; i < n; ++i) {
        heard[c].push_back(scopes[c * 128 + static_cast<std::size_t>(i)]);
        heard[c].push_back(0);
      }
  }
  EXPECT_EQ(frames, kFrames / 2);
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    const std::vector<float> alone = preview(song(1u << c), played());
    const std::vector<float> tail(alone.begin() + kFrames, alone.end());
    const Measure got = measure(heard[static_cast<std::size_t>(c)], 1000, 4000),
                  expected = measure(tail, 1000, 4000);
    // The scope is the mean of the two sides, which the preview gives alike.
    EXPECT_NEAR(got.rms, expected.rms, 0.05 * expected.rms);
    EXPECT_NEAR(got.crossings, expected.crossings, 2);
  }
}

}  // namespace
}  // namespace sonabrix::web
