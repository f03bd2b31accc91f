/*
 * Compiles one song in memory and hands it to the player, live or written to a file. RunPlay
 * splits its words between player and compile options, then wraps CompileForPlay in a function
 * that compiles the song anew on each call. The first result must hold a song that reaches the
 * starting bar; it then goes to writeOut, or to play::PlayLive together with that function. A null
 * song in a play::Compiled means there is nothing to play.
 */
#include "front/play_command.h"

#include <memory>
#include <optional>
#include <utility>

#include "front/command_line.h"
#include "front/context.h"
#include "front/output_guard.h"
#include "front/process_file.h"
#include "play/session.h"
#include "preview/player.h"

namespace sonabrix::front {

namespace {

// Reads from the disk and keeps what is written in memory: playing a song
// changes no file.
class ScratchFiles final : public FileSystem {
 public:
  explicit ScratchFiles(FileSystem& disk) : disk_(disk) {}
  std::unique_ptr<InputFile> openRead(const std::string& name) override {
    return disk_.openRead(name);
  }
  // What is written here is not seen by openRead, which still reads the disk.
  std::unique_ptr<OutputFile> openWrite(const std::string& name) override {
    return memory_.openWrite(name);
  }
  FileId identify(const std::string& name) override { return disk_.identify(name); }

 private:
  FileSystem& disk_;
  MemoryFileSystem memory_;
};

}  // namespace

play::Compiled CompileForPlay(FileSystem& disk, const Options& opt, const std::string& source) {
  ScratchFiles scratch(disk);
  StringSink sink;
  play::Compiled result;
  bool quiet = false;
  {
    // run prints into sink, so this block ends it before the sink's text is moved out below.
    RunContext run(scratch, sink);
    run.opt = opt;
    run.compiled = [&](const FileContext& ctx, const preview::ImageBuilder& builder) {
      // The source comes first, then the includes; writeOut relies on this order. The list is
      // filled before the track is looked up, so a song without that track still reports its
      // files.
      result.files = {source};
      const auto& included = ctx.reader.included();
      result.files.insert(result.files.end(), included.begin(), included.end());
      auto song = std::make_shared<play::Song>();
      song->source = source;
      song->image = builder.build();
      song->prefix = ctx.out.prefix();
      song->details = ctx.song.details;
      auto track = preview::FindTrack(song->image, song->prefix, opt.track);
      // Returning here leaves result.song null, whatever ProcessFile returns; RunPlay therefore
      // tests the song.
      if (!track) {
        run.diag.print("Preview: No Track %d\n", opt.track);
        return;
      }
      song->track = std::move(*track);
      result.song = std::move(song);
    };
    OutputGuard guard(scratch, {source});
    bool compiled = false;
    // A PageLimitAbort leaves compiled false and so ends in the same message as any other failure.
    try {
      compiled = ProcessFile(run, guard, source) != 0;
    } catch (const PageLimitAbort&) {
    }
    if (!compiled) {
      run.diag.print("Error Processing file %s\n", source.c_str());
      // Drops a song the callback may already have stored, while result.files stays.
      result.song.reset();
    }
    // A song that compiles cleanly says nothing while it plays (the progress
    // lines that even -s prints are left out), unless -v asks for traces.
    quiet = compiled && run.diag.errors() + run.diag.warnings() == 0 && !opt.verbose;
  }
  if (!quiet) result.messages = std::move(sink.text);
  return result;
}

namespace {

// The bar playing starts at is not past the song's end; otherwise says so.
bool startsInSong(const play::Settings& settings, const play::Song& song, TextSink& messages) {
  if (!settings.fromBar) return true;
  // Prepare takes a shared song, so the song is copied for this one test.
  auto shared = std::make_shared<const play::Song>(song);
  if (!play::Prepare(shared, settings.fromTick).ended) return true;
  messages.write("Error: The Song Ends Before Bar " + std::to_string(*settings.fromBar) + "\n");
  return false;
}

// --out=FILE: what would play, written as every output is, replacing no input.
int writeOut(FileSystem& fs, RunContext& run, const play::Settings& settings,
             const std::string& source, const play::Compiled& compiled, TextSink& messages) {
  const std::string& name = *settings.out;
  OutputGuard guard(fs, {source});
  // Skips the source at the front. The list is not empty here, since CompileForPlay sets a song
  // only after filling it.
  const std::vector<std::string> included(compiled.files.begin() + 1, compiled.files.end());
  const FileSet includes = guard.identify(included);
  if (!guard.allows(run.diag, name, source, &includes, false)) return 1;
  OutputBatch batch(fs);
  auto file = batch.openWrite(name);
  if (!file) {
    run.diag.print("Error Opening Output [%s]\n", name.c_str());
    return 1;
  }
  StdoutSink follow;
  // The file is closed only after a full write, and committed below only when both succeeded.
  const bool written =
      play::WriteOut(settings, *compiled.song, *file, settings.follow ? &follow : nullptr) &&
      file->close();
  std::fflush(stdout);
  if (!written || !batch.commit(name)) {
    run.diag.print("Error Writing Output [%s]\n", name.c_str());
    return 1;
  }
  (void)messages;
  return 0;
}

}  // namespace

int RunPlay(const std::vector<std::string>& words, FileSystem& fs, TextSink& messages) {
  RunContext run(fs, messages);
  play::Settings settings;
  std::vector<std::string> rest, sources;
  bool capped = false;
  for (const std::string& word : words) {
    std::string error;
    // True means the word was the player's, with error filled when it was unusable; other words go
    // on to ReadOptions.
    if (play::PlayOption(word, settings, error)) {
      if (!error.empty()) {
        messages.write(error + "\n");
        return 1;
      }
      continue;
    }
    // Matches at the start of the word only, as in "--seconds=30". Without such a word,
    // settings.seconds is left alone below, rather than taking whatever opt.seconds holds.
    capped = capped || word.rfind("--seconds=", 0) == 0 || word.rfind("--wav-seconds=", 0) == 0;
    rest.push_back(word);
  }
  if (!ReadOptions(rest, run.opt, run.diag, sources)) return 1;
  run.diag.flush();
  if (sources.size() != 1) {
    messages.write("Usage: sonabrix play [options] song.mml\n");
    return 1;
  }
  Options opt = run.opt;
  // The song is compiled quietly and only for its sound: no file beside it.
  opt.silent = !opt.verbose;
  // Clears the flag of each row in kOutputs, so "--wav" is accepted here but makes no file.
  opt.wav = opt.vgm = opt.roll = opt.stems = opt.listing = opt.stats = false;
  settings.audible = opt.channels;
  if (capped) settings.seconds = opt.seconds;
  const std::string source = sources[0];
  // opt and source are captured by value, so later compiles use the same settings; fs is a
  // reference and must outlive the function.
  const play::Compiler compiler = [&fs, opt, source]() { return CompileForPlay(fs, opt, source); };
  play::Compiled first = compiler();
  messages.write(first.messages);
  if (!first.song || !startsInSong(settings, *first.song, messages)) return 1;
  if (settings.out) return writeOut(fs, run, settings, source, first, messages);
  return play::PlayLive(settings, compiler, first, messages);
}

}  // namespace sonabrix::front
