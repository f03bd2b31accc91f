/*
 * Answers the language server protocol from compiles of the open songs. handle parses a batch of
 * frames and passes the messages on to request or notification; edits change a Document and mark
 * the units that read it dirty. A dirty unit is compiled and its diagnostics published when its
 * time comes in tick, or earlier when a request needs it through unitOf. The answers then turn the
 * compile's spans into protocol ranges, in the encoding agreed in initialize. Compiling the unit
 * that plays also updates the sound. Paths from NormalPath are the shared key of docs_, units_ and
 * publishedBy_.
 */
#include "lsp/server.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/version.h"
#include "lang/facts.h"
#include "lsp/playing.h"
#include "play/command.h"

namespace sonabrix::lsp {

using front::CompileResult;
using front::Span;

// An open file as the editor has it. text takes the place of the disk's copy in compiles, and
// version is what didChange compares to drop stale edits.
struct Server::Document {
  std::string uri, path, text;
  std::int64_t version = 0;
  long opened = 0;  // the order in which documents were opened
};

// The compile of an open song, with the paths of the files it read.
struct Server::Unit {
  std::string path;
  CompileResult result;
  // Runs parallel to result.files, so the file number of a Span indexes both. It is empty before
  // the first compile, when the unit is not yet known to read any other file.
  std::vector<std::string> paths;  // of result.files
  bool compiled = false;
  bool dirty = false;
  Clock::time_point since, due;  // the first change waiting, and when to compile
  // The paths whose diagnostics this unit sent last. publish and didClose compare it with
  // publishedBy_ to clear only what no other unit has published since.
  std::set<std::string> published;
};

// The files a compile reads: the editor's copy of a document, else the disk.
class Server::Files final : public FileSystem {
 public:
  explicit Files(Server& s) : s_(s) {}
  std::unique_ptr<InputFile> openRead(const std::string& name) override {
    // The name is normalised first, so that an include written as a relative path finds the
    // document under its key in docs_.
    auto it = s_.docs_.find(NormalPath(name, s_.cwd_));
    if (it == s_.docs_.end()) return s_.disk_.openRead(name);
    class Text final : public InputFile {
     public:
      // Holds a view of the document's text, not a copy, so the document must not change or close
      // while the file is being read.
      explicit Text(std::string_view t) : t_(t) {}
      long read(char* buf, std::size_t n) override {
        // At the end of the text n becomes 0, and the 0 returned tells the reader that nothing is
        // left.
        n = std::min(n, t_.size());
        std::memcpy(buf, t_.data(), n);
        t_.remove_prefix(n);
        return static_cast<long>(n);
      }

     private:
      std::string_view t_;
    };
    return std::make_unique<Text>(it->second->text);
  }
  std::unique_ptr<OutputFile> openWrite(const std::string&) override { return nullptr; }
  FileId identify(const std::string& name) override { return s_.disk_.identify(name); }

 private:
  Server& s_;
};

namespace {

// The text of a string member, or throws (an invalid request's parameters).
const std::string& stringAt(const Json& j, const char* key) {
  // A missing key or a value that is no string throws a Json::exception, which request answers as
  // Invalid Params and notification logs.
  return j.at(key).get_ref<const std::string&>();
}

bool isNumber(const Json& j) { return j.is_number_integer() || j.is_number_unsigned(); }

}  // namespace

Server::Server(FileSystem& disk, std::string cwd, Send send, OpenDevice openDevice)
    : disk_(disk),
      cwd_(std::move(cwd)),
      send_(std::move(send)),
      files_(std::make_unique<Files>(*this)),
      openDevice_(std::move(openDevice)) {}

Server::~Server() = default;

void Server::reply(const Json& id, Json result) {
  send_(Json{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

void Server::error(const Json& id, int code, const std::string& text) {
  send_(Json{{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", text}}}});
}

void Server::log(int type, const std::string& text) {
  send_(Json{{"jsonrpc", "2.0"},
             {"method", "window/logMessage"},
             {"params", {{"type", type}, {"message", text}}}});
}

// Works in two passes: the first parses all frames and gathers the cancellations, the second
// handles the messages in the order they came. A frame that failed becomes a marker object in the
// first pass, so its error is sent in its turn.
void Server::handle(std::vector<Frame>& frames, Clock::time_point now) {
  // Each body is read once; a cancellation names a request of the same batch
  // that has not been answered yet.
  std::vector<Json> messages;
  std::set<std::string> cancelled;
  for (Frame& f : frames) {
    if (!f.ok) {
      messages.emplace_back(Json::object({{"framing", f.error}}));
      continue;
    }
    Json m = Json::parse(f.body, nullptr, false);
    if (m.is_discarded()) {
      messages.emplace_back(Json::object({{"unreadable", true}}));
      continue;
    }
    // dump keeps the JSON type in the key: the number 1 gives 1, the string gives "1" with its
    // quotes, so a cancellation does not hit a request whose id only looks the same.
    if (m.is_object() && m.contains("method") && m["method"] == "$/cancelRequest" &&
        m.contains("params") && m["params"].is_object() && m["params"].contains("id"))
      cancelled.insert(m["params"]["id"].dump());
    messages.push_back(std::move(m));
  }
  frames.clear();
  for (const Json& m : messages) {
    // Once exit has been taken, the rest of the batch is dropped unanswered.
    if (exited_) return;
    try {
      message(m, cancelled, now);
    } catch (const std::exception& e) {
      // What no answer above caught is the server's own fault: said, and the next message read.
      log(1, std::string("Internal Error: ") + e.what());
    }
  }
}

void Server::message(const Json& m, const std::set<std::string>& cancelled, Clock::time_point now) {
  if (m.is_object() && m.contains("framing")) {
    error(nullptr, kInvalidRequest, m["framing"].get<std::string>());
    return;
  }
  if (m.is_object() && m.contains("unreadable")) {
    error(nullptr, kParseError, "Parse Error: The Message Is No JSON");
    return;
  }
  // A null pointer here means the message has no id and is a notification. An id that is present
  // but null is not the same: it fails goodId and the message is an invalid request.
  const Json* id = m.is_object() && m.contains("id") ? &m["id"] : nullptr;
  const Json noId = nullptr;
  const bool goodId = id && (id->is_string() || isNumber(*id));
  if (!m.is_object() || !m.contains("method") || !m["method"].is_string() ||
      !(m.contains("jsonrpc") && m["jsonrpc"] == "2.0") || (id && !goodId)) {
    // A response to a request of ours: the server sends none, so none is awaited.
    if (m.is_object() && id && (m.contains("result") || m.contains("error"))) return;
    error(goodId ? *id : noId, kInvalidRequest, "Invalid Request");
    return;
  }
  const std::string& method = m["method"].get_ref<const std::string&>();
  const Json params = m.contains("params") ? m["params"] : Json::object();
  if (!id) {
    notification(method, params, now);
    return;
  }
  // Looked up before the request does any work, so a cancelled play neither stops the present
  // sound nor opens a device.
  if (cancelled.count(id->dump())) {
    error(*id, kRequestCancelled, "Request Cancelled");
    return;
  }
  try {
    request(method, *id, params);
  } catch (const Json::exception& e) {
    error(*id, kInvalidParams, std::string("Invalid Params: ") + e.what());
  } catch (const std::bad_alloc&) {
    error(*id, kInternalError, "Out Of Memory");
  }
}

// Keeps the order of a session: initialize is taken once and before all other requests, and after
// shutdown requests are refused. Methods in the table return their result; play, stop and channels
// send their own replies, as they have errors or notifications of their own to send.
void Server::request(const std::string& method, const Json& id, const Json& params) {
  if (method == "initialize") {
    if (initialized_) return error(id, kInvalidRequest, "Already Initialized");
    initialized_ = true;
    return reply(id, initialize(params));
  }
  if (!initialized_) return error(id, kServerNotInitialized, "Server Not Initialized");
  if (shutdown_) return error(id, kInvalidRequest, "Shut Down: Only Exit Is Taken");
  if (method == "shutdown") {
    shutdown_ = true;
    // Comes before the reply, so the client gets the last sonabrix/playing before the answer to
    // shutdown.
    stopPlaying();
    return reply(id, nullptr);
  }
  // Every answer compiles first what changed (unitOf).
  if (!params.is_object()) return error(id, kInvalidParams, "Invalid Params");
  if (method == "sonabrix/play") return play(id, params);
  if (method == "sonabrix/stop") return stop(id);
  if (method == "sonabrix/channels") return channels(id, params);
  using Answer = Json (Server::*)(const Json&);
  static const std::map<std::string, Answer> kAnswers{
      {"textDocument/hover", &Server::hover},
      {"textDocument/definition", &Server::definition},
      {"textDocument/references", &Server::references},
      {"textDocument/documentSymbol", &Server::documentSymbols},
      {"workspace/symbol", &Server::workspaceSymbols},
      {"textDocument/completion", &Server::completion},
      {"textDocument/inlayHint", &Server::inlayHints},
  };
  auto it = kAnswers.find(method);
  if (it == kAnswers.end()) return error(id, kMethodNotFound, "Method Not Found: " + method);
  // The method runs to its end before reply sends anything, so a throw from it leads to one error
  // answer and not to a result as well.
  reply(id, (this->*it->second)(params));
}

void Server::notification(const std::string& method, const Json& params, Clock::time_point now) {
  // Taken before the checks below, so exit works without initialize and after shutdown.
  if (method == "exit") {
    exited_ = true;
    return;
  }
  if (!initialized_ || shutdown_ || !params.is_object()) return;
  try {
    if (method == "textDocument/didOpen")
      didOpen(params, now);
    else if (method == "textDocument/didChange")
      didChange(params, now);
    else if (method == "textDocument/didClose")
      didClose(params, now);
  } catch (const Json::exception& e) {
    log(1, std::string("Ignored ") + method + ": " + e.what());
  }
}

// Reads what the client can do and what it asks for. A capability that is missing or of the wrong
// type falls back to a default instead of failing the request.
Json Server::initialize(const Json& params) {
  const Json& caps = params.is_object() && params.contains("capabilities") ? params["capabilities"]
                                                                           : Json::object();
  const Json encodings = caps.is_object()
                             ? caps.value("/general/positionEncodings"_json_pointer, Json::array())
                             : Json::array();
  // UTF-16 is the protocol's default when the client offers nothing. UTF-8 is chosen wherever it
  // stands in the client's list, and from then on it governs each conversion of columns.
  encoding_ = Encoding::Utf16;
  if (encodings.is_array())
    for (const Json& e : encodings)
      if (e == "utf-8") encoding_ = Encoding::Utf8;
  const Json formats =
      caps.is_object() ? caps.value("/textDocument/hover/contentFormat"_json_pointer, Json::array())
                       : Json::array();
  markdown_ =
      formats.is_array() && std::find(formats.begin(), formats.end(), "markdown") != formats.end();
  hierarchy_ =
      caps.is_object() &&
      caps.value("/textDocument/documentSymbol/hierarchicalDocumentSymbolSupport"_json_pointer,
                 Json(false)) == true;
  const Json name =
      params.is_object() ? params.value("/clientInfo/name"_json_pointer, Json()) : Json();
  const std::string client = name.is_string() ? name.get<std::string>() : std::string();
  // Pictures in hovers where the client draws Markdown images (or is told to).
  images_ = markdown_ && client.find("Visual Studio Code") != std::string::npos;
  if (params.is_object() && params.contains("initializationOptions") &&
      params["initializationOptions"].is_object()) {
    const Json& o = params["initializationOptions"];
    // The option overrides the choice made from the client's name, but not the need for Markdown:
    // images set to true stays without effect for a client that shows plain text.
    if (o.contains("images") && o["images"].is_boolean())
      images_ = markdown_ && o["images"].get<bool>();
    // The wait after an edit is kept within 0 to 1000 ms: 5000 becomes 1000 and -5 becomes 0.
    if (o.contains("debounceMs") && isNumber(o["debounceMs"]))
      quiet = std::chrono::milliseconds(
          std::clamp<long long>(o["debounceMs"].get<long long>(), 0, 1000));
    if (o.contains("playDevice") && o["playDevice"].is_string() &&
        !o["playDevice"].get_ref<const std::string&>().empty())
      playDevice_ = o["playDevice"].get<std::string>();
  }
  // Change 2 asks for edits as ranges, which didChange applies. The experimental flag is true only
  // if the server was given a way to open a sound device.
  return {{"capabilities",
           {{"positionEncoding", encoding_ == Encoding::Utf8 ? "utf-8" : "utf-16"},
            {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
            {"hoverProvider", true},
            {"definitionProvider", true},
            {"referencesProvider", true},
            {"documentSymbolProvider", true},
            {"workspaceSymbolProvider", true},
            {"completionProvider", {{"triggerCharacters", {"@", "(", "/", "^", "."}}}},
            {"inlayHintProvider", true},
            // sonabrix/play, sonabrix/stop, sonabrix/channels and sonabrix/playing.
            {"experimental", {{"sonabrixPlay", static_cast<bool>(openDevice_)}}}}},
          {"serverInfo", {{"name", "sonabrix"}, {"version", kVersion}}}};
}

// Gives null for a URI that names no file or a document that is not open. The pointer is good
// until that document is closed or opened again.
Server::Document* Server::document(const Json& textDocument) {
  const std::optional<std::string> path = PathOfUri(stringAt(textDocument, "uri"));
  if (!path) return nullptr;
  auto it = docs_.find(NormalPath(*path, cwd_));
  return it == docs_.end() ? nullptr : it->second.get();
}

void Server::didOpen(const Json& params, Clock::time_point now) {
  const Json& td = params.at("textDocument");
  const std::string& uri = stringAt(td, "uri");
  const std::optional<std::string> path = PathOfUri(uri);
  if (!path) return log(2, "Not A File: " + uri);
  const std::string key = NormalPath(*path, cwd_);
  auto doc = std::make_unique<Document>();
  doc->uri = uri;
  doc->path = key;
  doc->text = stringAt(td, "text");
  doc->version = isNumber(td.value("version", Json())) ? td["version"].get<std::int64_t>() : 0;
  // Counts up and is not reused, so no two documents have the same place in the order; 0 is left
  // for a path with no open document.
  doc->opened = ++opened_;
  docs_[key] = std::move(doc);
  auto& unit = units_[key];
  if (!unit) {
    unit = std::make_unique<Unit>();
    unit->path = key;
  }
  // A new unit has no paths yet, but changed matches it by its own key and sets the time of its
  // first compile.
  changed(key, now);
}

void Server::didChange(const Json& params, Clock::time_point now) {
  Document* doc = document(params.at("textDocument"));
  if (!doc) return log(2, "Change To A Document Not Open: Ignored");
  const Json& version = params["textDocument"].value("version", Json());
  // An edit must raise the version: at version 5, edits marked 4 or 5 are dropped and 6 is
  // applied. An edit without a numeric version is applied as it comes.
  if (isNumber(version) && version.get<std::int64_t>() <= doc->version) {
    return log(2, "Change To Version " + version.dump() + " After Version " +
                      std::to_string(doc->version) + ": Ignored");
  }
  for (const Json& change : params.at("contentChanges")) {
    const std::string& text = stringAt(change, "text");
    if (!change.contains("range")) {
      doc->text = text;
      continue;
    }
    const Json& r = change["range"];
    // Built anew for each change, because a range counts in the text as the changes before it left
    // it. It must not be used after the replace below.
    const Lines lines(doc->text);
    auto offset = [&](const Json& p) {
      const auto line = p.at("line").get<std::int64_t>();
      return line < 0 ? 0
                      : lines.offset(static_cast<std::size_t>(line),
                                     p.at("character").get<std::int64_t>(), encoding_);
    };
    std::size_t begin = offset(r.at("start")), end = offset(r.at("end"));
    // Puts a reversed range in order; otherwise end - begin would wrap round to a huge length.
    if (end < begin) std::swap(begin, end);
    doc->text.replace(begin, end - begin, text);
  }
  if (isNumber(version)) doc->version = version.get<std::int64_t>();
  changed(doc->path, now);
}

void Server::didClose(const Json& params, Clock::time_point now) {
  Document* doc = document(params.at("textDocument"));
  if (!doc) return;
  // A copy, because erasing the document destroys the string it comes from.
  const std::string path = doc->path;
  docs_.erase(path);
  if (playing_ && playing_->unit() == path) stopPlaying();
  auto it = units_.find(path);
  if (it != units_.end()) {
    // What only this song published goes.
    for (const std::string& file : it->second->published)
      if (publishedBy_[file] == path) clear(file);
    units_.erase(it);
  }
  changed(path, now);  // songs that include it read it from the disk again
}

// An empty list replaces what the client shows for the file. Forgetting the publisher first lets a
// later publish start afresh.
void Server::clear(const std::string& path) {
  publishedBy_.erase(path);
  send_(Json{{"jsonrpc", "2.0"},
             {"method", "textDocument/publishDiagnostics"},
             {"params", {{"uri", UriOfPath(path)}, {"diagnostics", Json::array()}}}});
}

// Marks the units that read the path, going by the paths of their last compile, and sets when they
// are to be compiled.
void Server::changed(const std::string& path, Clock::time_point now) {
  for (auto& [key, u] : units_) {
    const bool reads =
        key == path || std::find(u->paths.begin(), u->paths.end(), path) != u->paths.end();
    if (!reads) continue;
    if (!u->dirty) {
      u->dirty = true;
      u->since = now;
    }
    // Each edit pushes the compile back by quiet, but not past longest after the first waiting
    // edit. If quiet were 200 ms and longest 1000 ms, edits at 0 and 900 ms would give 1000, not
    // 1100, so steady typing cannot put it off for ever.
    u->due = std::min(now + quiet, u->since + longest);
  }
}

bool Server::isPart(const Unit& u) const {
  // A song another open song includes is read as part of that one; of two
  // that include each other, the one opened later is the part.
  const auto doc = docs_.find(u.path);
  const long opened = doc == docs_.end() ? 0 : doc->second->opened;
  for (const auto& [key, other] : units_) {
    if (key == u.path ||
        std::find(other->paths.begin(), other->paths.end(), u.path) == other->paths.end())
      continue;
    const auto od = docs_.find(key);
    const long otherOpened = od == docs_.end() ? 0 : od->second->opened;
    const bool otherIsPart =
        std::find(u.paths.begin(), u.paths.end(), key) != u.paths.end() && otherOpened < opened;
    if (!otherIsPart) return true;
  }
  return false;
}

// Finds the compile that answers for a path: its own unit if that is no part, else a unit that
// reads the path and is no part itself, else its own after all. Null means no unit knows the path.
Server::Unit* Server::unitOf(const std::string& path) {
  auto own = units_.find(path);
  Unit* found = own != units_.end() && !isPart(*own->second) ? own->second.get() : nullptr;
  if (!found) {
    for (auto& [key, u] : units_)
      if (key != path && std::find(u->paths.begin(), u->paths.end(), path) != u->paths.end() &&
          !isPart(*u)) {
        found = u.get();
        break;
      }
  }
  if (!found && own != units_.end()) found = own->second.get();
  // A request does not wait for the due time: the compile happens now and clears dirty, so tick
  // does not repeat it. The new compile may no longer read the asked path, which is why callers
  // still check fileIn.
  if (found && (found->dirty || !found->compiled)) {
    compile(*found);
    publish(*found);
  }
  return found;
}

// Replaces the unit's result in place, so spans, texts and symbols taken from the old one are no
// longer good. It does not publish; callers that want the messages sent call publish after it.
void Server::compile(Unit& u) {
  ++compiles_;
  u.result = front::Compile(u.path, *files_);
  u.paths.clear();
  for (const std::string& name : u.result.files) u.paths.push_back(NormalPath(name, cwd_));
  u.compiled = true;
  u.dirty = false;
  // Comes last, since followPlaying takes the diagnostics, paths and texts from the result just
  // stored.
  if (playing_ && playing_->unit() == u.path) followPlaying(u);
}

// Does the work that is due: first the sound, then the compiles. The caller is expected to come
// back by the time due names.
void Server::tick(Clock::time_point now) {
  if (playing_ && now >= playCheck_) {
    playCheck_ = now + playingEvery;
    if (std::optional<Json> p = playing_->update()) notifyPlaying(std::move(*p));
    // Only after the last notification has been sent, as it is made from playing_.
    if (playing_->done()) playing_.reset();
  }
  for (auto& [key, u] : units_) {
    if (!u->dirty || u->due > now) continue;
    // A unit that has not been compiled yet goes on to its first compile even if it is a part,
    // which fills in its own paths.
    if (u->compiled && isPart(*u)) {
      // Its song compiles it and publishes its messages; the song that plays
      // is compiled for the player still.
      u->dirty = false;
      if (playing_ && playing_->unit() == key) compile(*u);
      continue;
    }
    compile(*u);
    publish(*u);
  }
}

// The earliest time at which tick has something to do. None means that nothing plays or waits, and
// the caller can sleep until input comes.
std::optional<Clock::time_point> Server::due() const {
  std::optional<Clock::time_point> next;
  if (playing_) next = playCheck_;
  for (const auto& [key, u] : units_)
    if (u->dirty && (!next || u->due < *next)) next = u->due;
  return next;
}

// The view points into the unit's result and is good until its next compile. A file number out of
// range gives an empty text, not an error.
std::string_view Server::textOf(const Unit& u, int file) const {
  if (file < 0 || static_cast<std::size_t>(file) >= u.result.texts.size()) return {};
  return u.result.texts[static_cast<std::size_t>(file)];
}

int Server::fileIn(const Unit& u, const std::string& path) const {
  for (std::size_t k = 0; k < u.paths.size(); ++k)
    if (u.paths[k] == path) return static_cast<int>(k);
  return -1;
}

// Start and end share one line, as a span does not cross lines. Columns in bytes become columns in
// the agreed encoding here, which needs the very text the span was counted in.
Json RangeJson(std::string_view text, const Span& s, Encoding e) {
  const UnitRange r = RangeOf(text, s.line, s.column, s.length, e);
  return {{"start", {{"line", r.line}, {"character", r.start}}},
          {"end", {{"line", r.line}, {"character", r.end}}}};
}

Json Server::range(const Unit& u, const Span& s) const {
  return RangeJson(textOf(u, s.file), s, encoding_);
}

Json Server::location(const Unit& u, const Span& s) const {
  // A span of no file of the compile stands at the start of its song.
  if (s.file < 0 || static_cast<std::size_t>(s.file) >= u.paths.size())
    return {{"uri", UriOfPath(u.path)}, {"range", range(u, {fileIn(u, u.path), 1, 1, 0})}};
  return {{"uri", UriOfPath(u.paths[static_cast<std::size_t>(s.file)])}, {"range", range(u, s)}};
}

void Server::publish(Unit& u) {
  // By path: a file included under two names is one file.
  std::map<std::string, Json> byPath;
  const int own = fileIn(u, u.path);
  // Files without messages get an empty list too, so that publishing it removes the ones shown
  // before they were mended.
  for (const std::string& path : u.paths) byPath.try_emplace(path, Json::array());
  for (const front::Diagnostic& d : u.result.diagnostics) {
    // A message about no place stands at the song's first line.
    const Span at = d.at.file >= 0 ? d.at : Span{own, 1, 1, 0};
    // Also covers a message about no place when the song's own file is not among those read: own
    // is then -1 and there is nowhere to show it.
    if (at.file < 0 || static_cast<std::size_t>(at.file) >= u.paths.size()) continue;
    static constexpr int kSeverity[] = {1, 2, 3};
    // kSeverity is indexed by the level's number, so its order must follow that of the Level
    // values.
    byPath[u.paths[static_cast<std::size_t>(at.file)]].push_back(
        {{"range", range(u, at)},
         {"severity", kSeverity[static_cast<int>(d.level)]},
         {"source", "sonabrix"},
         {"message", d.text}});
  }
  std::set<std::string> now;
  for (auto& [path, list] : byPath) {
    // A file that is a song of its own publishes its own messages.
    if (path != u.path) {
      auto other = units_.find(path);
      if (other != units_.end() && !isPart(*other->second)) continue;
    }
    now.insert(path);
    Json p{{"uri", UriOfPath(path)}, {"diagnostics", std::move(list)}};
    // Only an open document has a version; it tells the client which text the messages belong to.
    if (auto doc = docs_.find(path); doc != docs_.end()) p["version"] = doc->second->version;
    send_(Json{{"jsonrpc", "2.0"},
               {"method", "textDocument/publishDiagnostics"},
               {"params", std::move(p)}});
    publishedBy_[path] = u.path;
  }
  // Files the song no longer publishes are cleared, unless another song has taken them over. This
  // runs after the loop above has brought publishedBy_ up to date.
  for (const std::string& old : u.published)
    if (!now.count(old) && publishedBy_[old] == u.path) clear(old);
  u.published = std::move(now);
}

namespace {

// A place of the protocol in a compile's file.
lang::Place placeOf(std::string_view text, int file, const Json& position, Encoding e) {
  const auto line = std::max<std::int64_t>(position.at("line").get<std::int64_t>(), 0);
  const Lines lines(text);
  const std::string_view l = lines.line(static_cast<std::size_t>(line));
  return {
      file, line + 1,
      static_cast<std::int64_t>(BytesOf(l, position.at("character").get<std::int64_t>(), e)) + 1};
}

}  // namespace

// Goes the way the other document requests go: from the document to the unit that answers for it,
// then to the document's number in that compile. If it is not open or not read, file is -1 and the
// answer is null.
Json Server::hover(const Json& params) {
  Document* doc = document(params.at("textDocument"));
  Unit* u = doc ? unitOf(doc->path) : nullptr;
  const int file = u ? fileIn(*u, doc->path) : -1;
  if (file < 0) return nullptr;
  const lang::Hover h =
      lang::HoverAt(u->result, placeOf(textOf(*u, file), file, params.at("position"), encoding_),
                    {markdown_, images_});
  if (h.text.empty()) return nullptr;
  return {{"contents", {{"kind", markdown_ ? "markdown" : "plaintext"}, {"value", h.text}}},
          {"range", range(*u, h.at)}};
}

Json Server::definition(const Json& params) {
  Document* doc = document(params.at("textDocument"));
  Unit* u = doc ? unitOf(doc->path) : nullptr;
  const int file = u ? fileIn(*u, doc->path) : -1;
  Json out = Json::array();
  if (file < 0) return out;
  for (const Span& s : lang::DefinitionOf(
           u->result, placeOf(textOf(*u, file), file, params.at("position"), encoding_)))
    out.push_back(location(*u, s));
  return out;
}

Json Server::references(const Json& params) {
  Document* doc = document(params.at("textDocument"));
  Unit* u = doc ? unitOf(doc->path) : nullptr;
  const int file = u ? fileIn(*u, doc->path) : -1;
  Json out = Json::array();
  if (file < 0) return out;
  // A request without a context counts as one that does not want the definition among the
  // references.
  const bool declaration =
      params.value("/context/includeDeclaration"_json_pointer, Json(false)) == true;
  for (const Span& s : lang::ReferencesTo(
           u->result, placeOf(textOf(*u, file), file, params.at("position"), encoding_),
           declaration))
    out.push_back(location(*u, s));
  return out;
}

namespace {

// The numbers are the protocol's symbol kinds. 13, Variable, is what a value outside the listed
// kinds gets.
int protocolKind(front::SymbolKind k) {
  using front::SymbolKind;
  switch (k) {
    case SymbolKind::Track:
    case SymbolKind::SubTrack: return 2;  // Module
    case SymbolKind::Channel: return 5;   // Class
    case SymbolKind::Macro: return 12;    // Function
    case SymbolKind::Label: return 20;    // Key
    case SymbolKind::Wave:
    case SymbolKind::Envelope:
    case SymbolKind::Modulation:
    case SymbolKind::Pitch: return 14;   // Constant
    case SymbolKind::Drums: return 10;   // Enum
    case SymbolKind::Drum: return 22;    // EnumMember
    case SymbolKind::Include: return 1;  // File
  }
  return 13;
}

}  // namespace

Json Server::documentSymbols(const Json& params) {
  Document* doc = document(params.at("textDocument"));
  Unit* u = doc ? unitOf(doc->path) : nullptr;
  const int file = u ? fileIn(*u, doc->path) : -1;
  Json out = Json::array();
  if (file < 0) return out;
  const lang::SymbolTree tree = lang::SymbolsOf(u->result, file);
  const Lines lines(textOf(*u, file));
  // A std::function, since the lambda calls itself for the children and a lambda held by auto
  // cannot do so by name.
  std::function<Json(int)> node = [&](int n) {
    const front::Symbol& s =
        u->result.symbols[static_cast<std::size_t>(tree.nodes[static_cast<std::size_t>(n)].symbol)];
    // The symbol's whole line holds its name.
    const auto length = static_cast<std::int64_t>(
        lines.line(static_cast<std::size_t>(std::max<std::int64_t>(s.at.line - 1, 0))).size());
    Json j{{"name", s.name.empty() ? std::string("(unnamed)") : s.name},
           {"detail", lang::KindWord(s.kind)},
           {"kind", protocolKind(s.kind)},
           {"range",
            range(*u, {s.at.file, s.at.line, 1, std::max(length, s.at.column + s.at.length - 1)})},
           {"selectionRange", range(*u, s.at)},
           {"children", Json::array()}};
    for (int c : tree.nodes[static_cast<std::size_t>(n)].children) j["children"].push_back(node(c));
    return j;
  };
  if (hierarchy_) {
    for (int root : tree.roots) out.push_back(node(root));
    return out;
  }
  // A client that takes no trees gets each node as a flat entry, children included, since nodes
  // holds them all and not the roots alone.
  for (const lang::SymbolNode& n : tree.nodes) {
    const front::Symbol& s = u->result.symbols[static_cast<std::size_t>(n.symbol)];
    out.push_back(
        {{"name", s.name}, {"kind", protocolKind(s.kind)}, {"location", location(*u, s.at)}});
  }
  return out;
}

Json Server::workspaceSymbols(const Json& params) {
  const Json q = params.value("query", Json());
  const std::string query = q.is_string() ? q.get<std::string>() : std::string();
  std::vector<const CompileResult*> results;
  std::map<const CompileResult*, Unit*> unitOfResult;
  for (auto& [key, u] : units_) {
    // Compiles all that waits, parts too, so that the search does not see old names.
    if (u->dirty || !u->compiled) {
      compile(*u);
      publish(*u);
    }
    // The pointers stay good while later units compile: each result lives in its own Unit, which
    // the map holds by pointer. unitOfResult leads back to the unit, whose paths location needs.
    results.push_back(&u->result);
    unitOfResult[&u->result] = u.get();
  }
  Json out = Json::array();
  for (const lang::FoundSymbol& f : lang::FindSymbols(results, query)) {
    const front::Symbol& s = f.result->symbols[static_cast<std::size_t>(f.symbol)];
    if (s.at.file < 0) continue;
    out.push_back({{"name", s.name},
                   {"kind", protocolKind(s.kind)},
                   {"containerName", lang::KindWord(s.kind)},
                   {"location", location(*unitOfResult[f.result], s.at)}});
  }
  return out;
}

Json Server::completion(const Json& params) {
  Document* doc = document(params.at("textDocument"));
  Unit* u = doc ? unitOf(doc->path) : nullptr;
  const int file = u ? fileIn(*u, doc->path) : -1;
  Json items = Json::array();
  if (file >= 0) {
    // Indexed by CompletionKind, so a kind added or moved there needs the same change here.
    static constexpr int kKinds[] = {14, 1, 21, 3,
                                     18};  // Keyword, Text, Constant, Function, Reference
    for (const lang::Completion& c :
         lang::CompletionsAt(u->result,
                             placeOf(textOf(*u, file), file, params.at("position"), encoding_))
             .items)
      items.push_back({{"label", c.label},
                       {"kind", kKinds[static_cast<int>(c.kind)]},
                       {"detail", c.detail},
                       {"filterText", c.insert},
                       {"textEdit", {{"range", range(*u, c.replace)}, {"newText", c.insert}}}});
  }
  return {{"isIncomplete", false}, {"items", std::move(items)}};
}

Json Server::inlayHints(const Json& params) {
  Document* doc = document(params.at("textDocument"));
  Unit* u = doc ? unitOf(doc->path) : nullptr;
  const int file = u ? fileIn(*u, doc->path) : -1;
  Json out = Json::array();
  if (file < 0) return out;
  const Lines lines(textOf(*u, file));
  for (const lang::InlayHint& h : lang::HintsOf(u->result, file)) {
    const std::string_view line = lines.line(static_cast<std::size_t>(h.at.line - 1));
    out.push_back(
        {{"position",
          {{"line", h.at.line - 1},
           {"character", UnitsOf(line, static_cast<std::size_t>(h.at.column - 1), encoding_)}}},
         {"label", h.text},
         {"paddingLeft", true}});
  }
  return out;
}

// Playing from the editor.

struct Server::PlayCompile {
  std::optional<PlayedSong> song;
  std::string why;  // when there is none
};

// Compiles the song a second time, for the player and the chosen track, through the same files_,
// so it reads the editor's copies too. u must have been compiled already, as its diagnostics and
// texts are used.
Server::PlayCompile Server::compileForPlay(const Unit& u, int track) {
  Options opt;
  opt.track = track;
  opt.silent = true;
  play::Compiled c = play::CompileSong(*files_, opt, u.path);
  PlayCompile out;
  if (!c.song) {
    // What failed is shown among the diagnostics; a track that is not there is said here.
    const bool failed =
        std::any_of(u.result.diagnostics.begin(), u.result.diagnostics.end(),
                    [](const front::Diagnostic& d) { return d.level == Level::Error; });
    // The compile's own messages are used only if the diagnostics hold no error, since otherwise
    // the editor shows the cause already.
    out.why = failed || c.messages.empty() ? "The Song Does Not Compile" : c.messages;
    while (!out.why.empty() && out.why.back() == '\n') out.why.pop_back();
    return out;
  }
  // The texts as the compile read them: those of the song's compile just made.
  PlayedSong song;
  for (const std::string& name : c.song->files) {
    const std::string path = NormalPath(name, cwd_);
    // The player's list of files is matched by path, not by number, so the two compiles need not
    // list files in the same order. Each text is copied, so that a note can still be placed in it
    // after u is compiled again.
    const int file = fileIn(u, path);
    song.paths.push_back(path);
    song.texts.emplace_back(textOf(u, file));
  }
  song.song = std::move(c.song);
  out.song = std::move(song);
  return out;
}

void Server::followPlaying(const Unit& u) {
  PlayCompile c = compileForPlay(u, playing_->track());
  if (c.song)
    playing_->follow(std::move(*c.song));
  else if (playing_->failed())
    log(2, "The song does not compile: the last one that did plays on");
}

namespace {

// The channels of a list (1 to 6) as bits (bit n - 1 for channel n); none
// when the list is not one.
std::optional<unsigned> channelBits(const Json& params, const char* key) {
  // A missing key is an empty list and gives no bits, which differs from the failure a malformed
  // list gives.
  if (!params.contains(key)) return 0u;
  const Json& list = params[key];
  if (!list.is_array()) return std::nullopt;
  unsigned bits = 0;
  for (const Json& n : list) {
    // Checked as long long before the narrowing to int, and before the shift, which needs a count
    // of 0 to 5. The list 1, 3 gives 1 | 4 = 5, and a channel named twice changes nothing.
    if (!isNumber(n) || n.get<long long>() < 1 || n.get<long long>() > 6) return std::nullopt;
    bits |= 1u << (n.get<int>() - 1);
  }
  return bits;
}

// The channels that sound: the soloed alone, else every one not muted.
std::optional<unsigned> audibleOf(const Json& params) {
  const std::optional<unsigned> solo = channelBits(params, "solo");
  const std::optional<unsigned> mute = channelBits(params, "mute");
  if (!solo || !mute) return std::nullopt;
  // Solo wins over mute, even for a channel in both lists. Muting 1 and 6 gives 0x3F & ~0x21 =
  // 0x1E, which leaves channels 2 to 5.
  return *solo != 0 ? *solo : 0x3Fu & ~*mute;
}

}  // namespace

// Checks the parameters, compiles the song and finds the starting tick before it touches what
// plays, so a request that fails in one of these steps leaves the present sound running.
void Server::play(const Json& id, const Json& params) {
  Document* doc = document(params.at("textDocument"));
  if (!doc) return error(id, kInvalidParams, "Not An Open Document");
  const std::optional<unsigned> audible = audibleOf(params);
  if (!audible) return error(id, kInvalidParams, "Invalid Params: Channels Are 1 To 6");
  const Json track = params.value("track", Json(0));
  if (!isNumber(track) || track.get<long long>() < 0 || track.get<long long>() > 255)
    return error(id, kInvalidParams, "Invalid Params: A Track Is 0 To 255");
  const std::string device = params.value("device", playDevice_);
  // This may be a song that includes the document; that song is then what plays, and its path is
  // what Playing remembers.
  Unit* u = unitOf(doc->path);
  if (!u) return error(id, kInvalidParams, "Not An Open Document");
  PlayCompile c = compileForPlay(*u, track.get<int>());
  if (!c.song) return error(id, kRequestFailed, c.why);
  // From the first note written at or after the cursor, in whichever of the song's files it is.
  std::int64_t tick = 0;
  if (params.contains("position")) {
    const int file = c.song->fileOf(doc->path);
    // The index is held at 0 when the document is not among the song's files, only to keep the
    // access in range; no tick is searched for in that case and the request fails.
    const lang::Place at = placeOf(c.song->texts[static_cast<std::size_t>(std::max(file, 0))], file,
                                   params.at("position"), encoding_);
    const std::optional<std::int64_t> first =
        file < 0 ? std::nullopt : play::FirstTickFrom(c.song->song, at.line, at.column, file);
    if (!first)
      return error(id, kRequestFailed,
                   "No Note Plays At Or After Line " + std::to_string(at.line) + " Column " +
                       std::to_string(at.column));
    tick = *first;
  }
  // What played stops first: a device may not be opened twice.
  stopPlaying();
  // Stands as the reason when there is no openDevice_ to call; otherwise the call is given why to
  // put its own reason in.
  std::string why = "this server plays no sound";
  std::unique_ptr<play::AudioDevice> sound = openDevice_ ? openDevice_(device, why) : nullptr;
  if (!sound) return error(id, kRequestFailed, "No Sound Device [" + device + "]: " + why);
  play::Playback::Setup setup;
  setup.keepNotes = true;
  setup.audible = *audible;
  // The bar and the prepared song are both taken before c.song is moved into Playing below.
  const play::BarBeat bar = play::BarOf(c.song->song->bars, tick);
  auto playback =
      std::make_unique<play::Playback>(std::move(sound), setup, play::Prepare(c.song->song, tick));
  playing_ = std::make_unique<Playing>(u->path, track.get<int>(), std::move(playback),
                                       std::move(*c.song), encoding_);
  // The clock's zero time lies in the past, so the next tick looks at the sound at once.
  playCheck_ = {};
  reply(id, {{"tick", tick}, {"bar", bar.bar}, {"beat", bar.beat}});
}

void Server::stop(const Json& id) {
  // Noted before stopPlaying clears playing_, so the reply can say whether anything was stopped.
  const bool was = playing_ != nullptr;
  stopPlaying();
  reply(id, {{"stopped", was}});
}

void Server::channels(const Json& id, const Json& params) {
  const std::optional<unsigned> audible = audibleOf(params);
  if (!audible) return error(id, kInvalidParams, "Invalid Params: Channels Are 1 To 6");
  // With nothing playing the lists are checked but not kept; the next play request brings its own.
  if (playing_) playing_->setAudible(*audible);
  reply(id, {{"playing", playing_ != nullptr}});
}

// Does nothing when no song plays, so callers need not check. Playing is destroyed before the
// notification goes out, and with it the playback it owns.
void Server::stopPlaying() {
  if (!playing_) return;
  Json last = playing_->stop();
  playing_.reset();
  notifyPlaying(std::move(last));
}

void Server::notifyPlaying(Json params) {
  send_(Json{{"jsonrpc", "2.0"}, {"method", "sonabrix/playing"}, {"params", std::move(params)}});
}

}  // namespace sonabrix::lsp
