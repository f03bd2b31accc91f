#include "lsp/serve.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <system_error>

#include "lsp/server.h"
#include "play/device.h"

namespace sonabrix::lsp {

namespace {

// Writes all of text; false once the client's end is closed.
bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string currentDirectory() {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::current_path(ec);
  return ec ? std::string("/") : p.string();
}

}  // namespace

int Serve(int in, int out, FileSystem& disk) {
  bool broken = false;
  Server server(
      disk, currentDirectory(),
      [&](const Json& m) {
        if (broken) return;
        // Text from a file that is no UTF-8 is sent with its bad bytes replaced.
        broken = !writeAll(out, Framed(m.dump(-1, ' ', false, Json::error_handler_t::replace)));
      },
      play::OpenAudioDevice);
  FrameReader reader;
  std::vector<Frame> frames;
  static constexpr std::size_t kChunk = 1 << 16;
  std::string chunk(kChunk, '\0');
  bool ended = false;
  while (!server.exited() && !broken && !ended) {
    int timeout = -1;
    if (const auto due = server.due()) {
      const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*due - Clock::now());
      timeout = static_cast<int>(std::clamp<long long>(wait.count(), 0, INT_MAX));
    }
    pollfd p{in, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeout);
    if (ready < 0 && errno != EINTR) break;
    // Everything that has come is read before it is handled, so that a
    // cancellation finds the request it cancels.
    while (ready > 0 && !ended) {
      const ssize_t n = ::read(in, chunk.data(), chunk.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ended = true;
        break;
      }
      reader.feed(std::string_view(chunk.data(), static_cast<std::size_t>(n)), frames);
      pollfd more{in, POLLIN, 0};
      if (frames.size() >= 256 || ::poll(&more, 1, 0) <= 0) break;
    }
    if (!frames.empty()) server.handle(frames, Clock::now());
    server.tick(Clock::now());
  }
  return server.exitCode();
}

}  // namespace sonabrix::lsp
