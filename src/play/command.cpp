/*
 * Compiles one song in memory, then plays it live or writes what would play to a file. RunPlay
 * splits the words between the player's settings and the compile options, and wraps the compile in
 * a function that it runs once and then hands to PlayLive for further compiles. Before either kind
 * of output, startsInSong turns a bar or a place in the source into a tick. A result without a
 * song means failure, and its messages carry the reason.
 */
#include "play/command.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

#include "front/command_line.h"
#include "front/image_compile.h"
#include "front/output_guard.h"
#include "preview/player.h"

namespace sonabrix::play {

Compiled CompileSong(FileSystem& fs, const Options& opt, const std::string& source) {
  front::CompiledImage c = front::CompileImage(fs, opt, source);
  Compiled result;
  result.messages = std::move(c.messages);
  // Copied, not moved: the caller gets the list even without a song, and c.files is moved into the
  // song further down.
  result.files = c.files;
  if (!c.compiled) return result;
  // Reads the image and the prefix, so it has to come before both are moved into the song.
  auto track = preview::FindTrack(c.image, c.prefix, opt.track);
  if (!track) {
    result.messages += "Preview: No Track " + std::to_string(opt.track) + "\n";
    return result;
  }
  auto song = std::make_shared<Song>();
  song->source = source;
  song->track = std::move(*track);
  song->prefix = std::move(c.prefix);
  song->details = std::move(c.details);
  // A track number outside the list leaves the song with its default bar lengths.
  if (opt.track >= 0 && static_cast<std::size_t>(opt.track) < c.bars.size())
    song->bars = c.bars[static_cast<std::size_t>(opt.track)];
  song->image = std::move(c.image);
  song->files = std::move(c.files);
  song->spans = std::move(c.spans);
  result.song = std::move(song);
  return result;
}

namespace {

// The place playing starts at is in the song: a bar not past its end, a
// note played at or after a place of the source (whose tick it sets);
// otherwise says so.
bool startsInSong(Settings& settings, const std::shared_ptr<const Song>& song, TextSink& messages) {
  // A place wins over a bar: when both are set, the bar is not looked at.
  if (settings.fromPlace) {
    const Settings::Place& at = *settings.fromPlace;
    if (auto tick = FirstTickFrom(song, at.line, at.column)) {
      settings.fromTick = *tick;
      return true;
    }
    messages.write("Error: No Note Plays At Or After Line " + std::to_string(at.line) + " Column " +
                   std::to_string(at.column) + "\n");
    return false;
  }
  if (!settings.fromBar) return true;
  settings.fromTick = BarStart(song->bars, *settings.fromBar);
  // Plays without sound up to the bar. ended is set only if a tick fails to start before fromTick
  // is reached, so a bar beginning exactly at the tick where the song stops still passes.
  if (!Prepare(song, settings.fromTick).ended) return true;
  messages.write("Error: The Song Ends Before Bar " + std::to_string(*settings.fromBar) + "\n");
  return false;
}

// --out=FILE: what would play, written as every output is, replacing no input.
int writeOut(FileSystem& fs, Diag& diag, const Settings& settings, const std::string& source,
             const Compiled& compiled) {
  const std::string& name = *settings.out;
  front::OutputGuard guard(fs, {source});
  // The first entry is skipped, as the source is given to the guard separately. The list must
  // therefore hold at least one entry.
  const std::vector<std::string> included(compiled.files.begin() + 1, compiled.files.end());
  // Runs parallel to included: the identity at an index belongs to the name at the same index.
  std::vector<FileId> includedFiles;
  includedFiles.reserve(included.size());
  for (const std::string& file : included) includedFiles.push_back(fs.identify(file));
  const front::OutputGuard::Included includes{included, includedFiles};
  if (!guard.allows(diag, {{name, fs.locate(name), false}}, source, &includes)) return 1;
  OutputBatch batch(fs);
  auto file = batch.openWrite(name);
  if (!file) {
    diag.print("Error Opening Output [%s]\n", name.c_str());
    diag.cause(batch.lastError());
    return 1;
  }
  StdoutSink follow;
  // A failed close counts as a failed write, because buffered data may only reach the file then.
  const bool written =
      WriteOut(settings, *compiled.song, *file, settings.follow ? &follow : nullptr) &&
      file->close();
  std::fflush(stdout);
  // After a failed write nothing is committed, and the empty report leads into the error branch
  // below, where the cause is taken from the file instead of the commit.
  const CommitReport report =
      written ? batch.commit(std::vector<std::string>{name}) : CommitReport{};
  if (!report.placed) {
    diag.print("Error Writing Output [%s]\n", name.c_str());
    diag.cause(written ? report.error : file->error());
    return 1;
  }
  for (const auto& left : report.leftovers) {
    diag.print("Warning: Temporary File [%s] Could Not Be Removed\n", left.file.c_str());
    diag.cause(left.error);
  }
  return 0;
}

}  // namespace

int RunPlay(const std::vector<std::string>& words, FileSystem& fs, TextSink& messages) {
  Options opt;
  Diag diag(opt, messages);
  Settings settings;
  std::vector<std::string> rest, sources;
  bool capped = false;
  for (const std::string& word : words) {
    std::string error;
    // True means the word belongs to the player, even when its value is bad; a filled error tells
    // the two apart.
    if (PlayOption(word, settings, error)) {
      if (!error.empty()) {
        messages.write(error + "\n");
        return 1;
      }
      continue;
    }
    // The word still goes on to ReadOptions, which reads the number. Only the fact that a limit
    // was given is kept, so that without one settings.seconds stays as it was.
    capped = capped || word.rfind("--seconds=", 0) == 0 || word.rfind("--wav-seconds=", 0) == 0;
    rest.push_back(word);
  }
  if (!front::ReadOptions(rest, opt, diag, sources)) return 1;
  diag.flush();
  if (sources.size() != 1) {
    messages.write("Usage: sonabrix play [options] song.mml\n");
    return 1;
  }
  // The song is compiled quietly and only for its sound: no file beside it.
  Options compile = opt;
  compile.silent = !opt.verbose;
  compile.wav = compile.vgm = compile.roll = compile.stems = compile.listing = compile.stats =
      false;
  settings.audible = opt.channels;
  if (capped) settings.seconds = opt.seconds;
  const std::string source = sources[0];
  // The file system is held by reference and must outlive each compile; the options and the source
  // name are copies.
  const Compiler compiler = [&fs, compile, source]() { return CompileSong(fs, compile, source); };
  Compiled first = compiler();
  messages.write(first.messages);
  if (!first.song || !startsInSong(settings, first.song, messages)) return 1;
  if (settings.out) {
    const int status = writeOut(fs, diag, settings, source, first);
    diag.flush();
    return status;
  }
  return PlayLive(settings, compiler, first, messages);
}

}  // namespace sonabrix::play
