// The sound device the live player writes to: 44,100 Hz, 16-bit stereo,
// with a small buffer so that what is played changes soon after a key. The
// system's sound library is behind this interface (ALSA on Linux); another
// system gives its own OpenAudioDevice.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace sonabrix::play {

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Writes interleaved frames (left, right), waiting while the device's
  // buffer is full; false on a failure it cannot recover from (error() says it).
  virtual bool write(const std::int16_t* frames, int count) = 0;
  // Frames written that have not been heard yet.
  virtual long pending() = 0;
  // Waits until what was written has been played.
  virtual void drain() = 0;
  // The device's buffer and the part it asks for at a time, in frames.
  virtual int bufferFrames() const = 0;
  virtual int periodFrames() const = 0;
  // Times the device ran out of frames and was started again.
  virtual int underruns() const = 0;
  virtual std::string error() const = 0;
};

// The most time the device's buffer holds, in microseconds.
inline constexpr unsigned kDeviceLatencyMicros = 20000;

// Opens the sound device of that name ("default" for the system's own); null,
// with the reason in error, when there is none or it cannot play.
std::unique_ptr<AudioDevice> OpenAudioDevice(const std::string& name, std::string& error);

}  // namespace sonabrix::play
