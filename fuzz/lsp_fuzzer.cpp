// libFuzzer target: the language server's message layer, in process. The
// input is the bytes a client sends, after an initialize and the opening of
// a small song that includes another: it is cut into pieces at each byte
// 0x00 and fed to the framing one piece at a time, each piece's frames
// handled as one batch, with the clock a few milliseconds on after each, so
// that changes are compiled and published between them.
//
// Besides what the sanitizers catch, the target traps when the server sends
// what is no JSON-RPC message (an answer without its result or error, a
// notification without its method), or writes a file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/files.h"
#include "lsp/framing.h"
#include "lsp/server.h"

namespace {

using sonabrix::lsp::Json;

std::string framed(const Json& m) { return sonabrix::lsp::Framed(m.dump()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sonabrix::MemoryFileSystem disk;
  disk.inputs["/song/parts.mml"] = ".TRACK 9 P\n.CHANNEL 0\nriff=o4 c8 d8\n";
  sonabrix::lsp::Server server(disk, "/song", [&](const Json& m) {
    if (!m.is_object() || m.value("jsonrpc", "") != "2.0") __builtin_trap();
    const bool answer = m.contains("id") && (m.contains("result") != m.contains("error"));
    const bool notification = !m.contains("id") && m.contains("method") && m["method"].is_string();
    if (!answer && !notification) __builtin_trap();
    (void)m.dump(-1, ' ', false, Json::error_handler_t::replace);
  });
  sonabrix::lsp::FrameReader reader;
  std::vector<sonabrix::lsp::Frame> frames;
  auto now = sonabrix::lsp::Clock::time_point{};
  const std::string start =
      framed({{"jsonrpc", "2.0"},
              {"id", "init"},
              {"method", "initialize"},
              {"params", {{"capabilities", Json::object()}}}}) +
      framed({{"jsonrpc", "2.0"},
              {"method", "textDocument/didOpen"},
              {"params",
               {{"textDocument",
                 {{"uri", "file:///song/song.mml"},
                  {"version", 1},
                  {"text",
                   ".INCLUDE \"parts.mml\"\n.TRACK 0 T\n.CHANNEL 1 Lead\n(riff) @0 v40 c4\n"}}}}}});
  std::string_view input(reinterpret_cast<const char*>(data), size);
  reader.feed(start, frames);
  while (!server.exited()) {
    server.handle(frames, now);
    now += std::chrono::milliseconds(7);
    server.tick(now);
    if (input.empty()) break;
    const std::size_t cut = input.find('\0');
    const std::string_view piece = input.substr(0, cut);
    input.remove_prefix(cut == std::string_view::npos ? input.size() : cut + 1);
    reader.feed(piece, frames);
  }
  if (!disk.outputs.empty() || disk.pending != 0) __builtin_trap();
  return 0;
}
