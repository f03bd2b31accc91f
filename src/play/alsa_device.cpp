// The sound device through ALSA. The library is loaded when a song is first
// played (libasound.so.2), not linked: the compiler starts without loading it,
// and runs where it is not installed.
#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <cerrno>

#include "play/device.h"
#include "preview/psg.h"

namespace sonabrix::play {

namespace {

// The library's functions the device uses, as the library declares them.
struct Alsa {
  decltype(&snd_pcm_open) open = nullptr;
  decltype(&snd_pcm_set_params) setParams = nullptr;
  decltype(&snd_pcm_get_params) getParams = nullptr;
  decltype(&snd_pcm_writei) writei = nullptr;
  decltype(&snd_pcm_recover) recover = nullptr;
  decltype(&snd_pcm_delay) delay = nullptr;
  decltype(&snd_pcm_drain) drain = nullptr;
  decltype(&snd_pcm_close) close = nullptr;
  decltype(&snd_strerror) strerror = nullptr;
  decltype(&snd_lib_error_set_handler) setErrorHandler = nullptr;
  decltype(&snd_config_update_free_global) freeConfig = nullptr;

  // Loads the library once; false (with the reason) when it cannot.
  bool load(std::string& error) {
    static void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      const char* why = dlerror();
      error = "the sound library libasound.so.2 cannot be loaded";
      if (why) error += std::string(" (") + why + ")";
      return false;
    }
    auto get = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
      return fn != nullptr;
    };
    if (!(get(open, "snd_pcm_open") && get(setParams, "snd_pcm_set_params") &&
          get(getParams, "snd_pcm_get_params") && get(writei, "snd_pcm_writei") &&
          get(recover, "snd_pcm_recover") && get(delay, "snd_pcm_delay") &&
          get(drain, "snd_pcm_drain") && get(close, "snd_pcm_close") &&
          get(strerror, "snd_strerror") && get(setErrorHandler, "snd_lib_error_set_handler") &&
          get(freeConfig, "snd_config_update_free_global"))) {
      error = "the sound library libasound.so.2 lacks a function it should have";
      return false;
    }
    return true;
  }
};

// The library's own messages would break into the terminal's status line:
// the device reports its failures itself.
void quiet(const char*, int, const char*, int, const char*, ...) {}

class AlsaDevice final : public AudioDevice {
 public:
  AlsaDevice(const Alsa& alsa, snd_pcm_t* pcm, int buffer, int period)
      : alsa_(alsa), pcm_(pcm), buffer_(buffer), period_(period) {}
  ~AlsaDevice() override {
    alsa_.close(pcm_);
    // The configuration the library read and kept for the next device.
    alsa_.freeConfig();
  }

  bool write(const std::int16_t* frames, int count) override {
    while (count > 0) {
      const snd_pcm_sframes_t n = alsa_.writei(pcm_, frames, static_cast<snd_pcm_uframes_t>(count));
      if (n >= 0) {
        frames += 2 * n;
        count -= static_cast<int>(n);
        continue;
      }
      if (n == -EPIPE) ++underruns_;
      const int err = alsa_.recover(pcm_, static_cast<int>(n), 1);
      if (err < 0) {
        error_ = alsa_.strerror(err);
        return false;
      }
    }
    return true;
  }
  long pending() override {
    snd_pcm_sframes_t d = 0;
    return alsa_.delay(pcm_, &d) == 0 && d > 0 ? static_cast<long>(d) : 0;
  }
  void drain() override { alsa_.drain(pcm_); }
  int bufferFrames() const override { return buffer_; }
  int periodFrames() const override { return period_; }
  int underruns() const override { return underruns_; }
  std::string error() const override { return error_; }

 private:
  const Alsa& alsa_;
  snd_pcm_t* pcm_;
  int buffer_, period_;
  int underruns_ = 0;
  std::string error_;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenAudioDevice(const std::string& name, std::string& error) {
  static Alsa alsa;
  static std::string loadError;
  static const bool loaded = alsa.load(loadError);
  if (!loaded) {
    error = loadError;
    return nullptr;
  }
  alsa.setErrorHandler(quiet);
  snd_pcm_t* pcm = nullptr;
  int err = alsa.open(&pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, 0);
  if (err >= 0)
    err = alsa.setParams(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 2,
                         preview::kSampleRate, 1, kDeviceLatencyMicros);
  snd_pcm_uframes_t buffer = 0, period = 0;
  if (err >= 0) err = alsa.getParams(pcm, &buffer, &period);
  if (err < 0) {
    error = alsa.strerror(err);
    if (pcm) alsa.close(pcm);
    return nullptr;
  }
  return std::make_unique<AlsaDevice>(alsa, pcm, static_cast<int>(buffer),
                                      static_cast<int>(period));
}

}  // namespace sonabrix::play
