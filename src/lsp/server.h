// The language server's state and its answers, without any input or output
// of its own: it is handed the bodies of the messages that came and the time,
// and sends what it answers through a function. The songs the editor has open
// are compiled in memory (each file they include read from the editor's copy
// when it has one, else from the disk), never written.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/files.h"
#include "front/compile.h"
#include "lsp/framing.h"
#include "lsp/text.h"
#include "play/device.h"

namespace sonabrix::lsp {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// The protocol's error codes.
enum ErrorCode : int {
  kParseError = -32700,
  kInvalidRequest = -32600,
  kMethodNotFound = -32601,
  kInvalidParams = -32602,
  kInternalError = -32603,
  kServerNotInitialized = -32002,
  kRequestCancelled = -32800,
  kRequestFailed = -32803,
};

class Playing;

// A span of a text as a protocol range.
Json RangeJson(std::string_view text, const front::Span& s, Encoding e);

class Server {
 public:
  using Send = std::function<void(const Json&)>;
  // Opens the sound device of a name for sonabrix/play (play::OpenAudioDevice).
  using OpenDevice = std::function<std::unique_ptr<play::AudioDevice>(const std::string& name,
                                                                      std::string& error)>;
  // disk: where files no editor holds are read; cwd: what relative names of
  // includes are read from, as the command line would read them. Without
  // openDevice the server plays nothing (sonabrix/play says there is no device).
  Server(FileSystem& disk, std::string cwd, Send send, OpenDevice openDevice = {});
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // The frames that came, in order: each body handled, each bad frame answered.
  void handle(std::vector<Frame>& frames, Clock::time_point now);
  // Compiles the songs whose diagnostics are due and publishes them, and
  // tells what sounds while a song plays.
  void tick(Clock::time_point now);
  // When the next diagnostics or the next look at what sounds are due; none when nothing waits.
  std::optional<Clock::time_point> due() const;

  bool exited() const { return exited_; }
  // 0 after a shutdown, else 1 (the protocol's exit codes).
  int exitCode() const { return shutdown_ ? 0 : 1; }

  // The quiet time after a change before its song is compiled, and the
  // longest wait while changes keep coming.
  std::chrono::milliseconds quiet{5};
  std::chrono::milliseconds longest{100};

  // How many compiles ran (the benchmark counts them).
  long compiles() const { return compiles_; }

  // The most often sonabrix/playing is sent while a song plays.
  std::chrono::milliseconds playingEvery{40};

 private:
  struct Document;
  struct Unit;
  class Files;

  void message(const Json& m, const std::set<std::string>& cancelled, Clock::time_point now);
  void request(const std::string& method, const Json& id, const Json& params);
  void notification(const std::string& method, const Json& params, Clock::time_point now);
  void reply(const Json& id, Json result);
  void error(const Json& id, int code, const std::string& text);
  void log(int type, const std::string& text);

  Json initialize(const Json& params);
  void didOpen(const Json& params, Clock::time_point now);
  void didChange(const Json& params, Clock::time_point now);
  void didClose(const Json& params, Clock::time_point now);
  Json hover(const Json& params);
  Json definition(const Json& params);
  Json references(const Json& params);
  Json documentSymbols(const Json& params);
  Json workspaceSymbols(const Json& params);
  Json completion(const Json& params);
  Json inlayHints(const Json& params);
  // sonabrix/play, sonabrix/stop and sonabrix/channels, which answer for themselves.
  void play(const Json& id, const Json& params);
  void stop(const Json& id);
  void channels(const Json& id, const Json& params);
  // Ends what plays, telling the editor that nothing sounds any more.
  void stopPlaying();
  void notifyPlaying(Json params);
  // The song compiled for the player, with its files' texts; a compile that
  // failed gives no song, and what it printed in why.
  struct PlayCompile;
  PlayCompile compileForPlay(const Unit& u, int track);
  // A compile of the song that plays: it plays on from there.
  void followPlaying(const Unit& u);

  // The open document of a URI, or null.
  Document* document(const Json& textDocument);
  // Every unit that reads the path, or is its own, made due.
  void changed(const std::string& path, Clock::time_point now);
  // The compile a place in path is read in: the song that includes it, else its own.
  Unit* unitOf(const std::string& path);
  bool isPart(const Unit& u) const;
  void compile(Unit& u);
  void publish(Unit& u);
  void clear(const std::string& path);
  // A span as a protocol range, and the file of a compile a path is.
  Json range(const Unit& u, const front::Span& s) const;
  Json location(const Unit& u, const front::Span& s) const;
  int fileIn(const Unit& u, const std::string& path) const;
  std::string_view textOf(const Unit& u, int file) const;

  FileSystem& disk_;
  std::string cwd_;
  Send send_;
  std::unique_ptr<Files> files_;
  std::map<std::string, std::unique_ptr<Document>> docs_;  // by path
  std::map<std::string, std::unique_ptr<Unit>> units_;     // by the path of their song
  std::map<std::string, std::string> publishedBy_;         // file: the unit that last published it
  OpenDevice openDevice_;
  std::string playDevice_ = "default";  // initializationOptions.playDevice
  std::unique_ptr<Playing> playing_;
  Clock::time_point playCheck_{};
  Encoding encoding_ = Encoding::Utf16;
  bool markdown_ = false, images_ = false, hierarchy_ = false;
  bool initialized_ = false, shutdown_ = false, exited_ = false;
  long opened_ = 0, compiles_ = 0;
};

}  // namespace sonabrix::lsp
