/*
 * Runs one source through ProcessFile, with reads from the given file system and writes kept in
 * memory, and gathers what comes out. Watch carries the results across: started hands it the
 * reader, item then records source spans for command bytes as they are written, and compiled moves
 * those spans into the result beside the image. Because the spans are moved out, a Watch serves a
 * single compile.
 */
#include "front/image_compile.h"

#include <algorithm>
#include <memory>

#include "front/context.h"
#include "front/output_guard.h"
#include "front/process_file.h"

namespace sonabrix::front {

namespace {

// Reads from the disk and keeps what is written in memory: playing a song
// changes no file.
class ScratchFiles final : public FileSystem {
 public:
  explicit ScratchFiles(FileSystem& disk) : disk_(disk) {}
  // Reads bypass memory_, so a name written during the compile still reads as it stands on disk.
  std::unique_ptr<InputFile> openRead(const std::string& name) override {
    return disk_.openRead(name);
  }
  std::unique_ptr<OutputFile> openWrite(const std::string& name) override {
    return memory_.openWrite(name);
  }
  FileId identify(const std::string& name) override { return disk_.identify(name); }

 private:
  FileSystem& disk_;
  MemoryFileSystem memory_;
};

// Notes the command that writes each byte of the channels and macros, where
// the reader stands as it is written, and takes the image once the file has
// compiled.
class Watch final : public CompileWatcher, public ItemObserver {
 public:
  explicit Watch(CompiledImage& result)
      : result_(result),
        spans_(static_cast<std::size_t>(preview::kImageEnd - preview::kPage1Base)) {}

  void started(FileContext& ctx) override {
    reader_ = &ctx.reader;
    ctx.out.addObserver(this);
  }

  ItemKinds wants() const override {
    return KindBit(ItemKind::Byte) | KindBit(ItemKind::RefLow) | KindBit(ItemKind::RefHigh);
  }

  void item(const Item& item, const Owner& owner) override {
    if (owner.kind != Owner::Channel && owner.kind != Owner::Macro) return;
    // Bytes a stream writes of its own accord (its opening call, its end) are no command's.
    if (item.origin || reader_->commandColumn() == 0) return;
    const int addr = PageAddress(item.page) + item.offset;
    // The distance from the first page's base is the index into spans_, which the constructor
    // sized to this same range, so the check keeps the write below in bounds.
    if (addr < preview::kPage1Base || addr >= preview::kImageEnd) return;
    const SourcePoint at = reader_->point();
    // At least 1: columns 5 and 8 give 3, while a next column at or before the start still marks
    // one byte.
    const std::int64_t length = std::max<std::int64_t>(reader_->nextColumn() - at.column, 1);
    spans_[static_cast<std::size_t>(addr - preview::kPage1Base)] = {fileOf(at.file), at.line,
                                                                    at.column, length};
  }

  void compiled(const FileContext& ctx, const preview::ImageBuilder& image) override {
    result_.compiled = true;
    result_.image = image.build();
    result_.prefix = ctx.out.prefix();
    result_.details = ctx.song.details;
    for (const auto& track : ctx.song.MMLTracks) result_.bars.push_back(track->bars);
    // Files that already gave a byte keep the index their spans hold; the others are appended.
    for (const std::string& name : ctx.reader.included()) fileOf(name);
    result_.spans = std::move(spans_);
  }

 private:
  int fileOf(std::string_view name) {
    auto& files = result_.files;
    auto it = std::find(files.begin(), files.end(), name);
    if (it != files.end()) return static_cast<int>(it - files.begin());
    files.emplace_back(name);
    return static_cast<int>(files.size()) - 1;
  }

  CompiledImage& result_;
  std::vector<Span> spans_;
  const reader::Reader* reader_ = nullptr;
};

}  // namespace

CompiledImage CompileImage(FileSystem& disk, const Options& opt, const std::string& source) {
  ScratchFiles scratch(disk);
  StringSink sink;
  CompiledImage result;
  // Goes in before the run so that the source has index 0, whichever file writes the first byte.
  result.files.push_back(source);
  bool quiet = false;
  {
    RunContext run(scratch, sink);
    // Replaces the whole of the run's options, including the locations setting its constructor
    // made.
    run.opt = opt;
    Watch watch(result);
    run.watcher = &watch;
    OutputGuard guard(scratch, {source});
    bool compiled = false;
    try {
      compiled = ProcessFile(run, guard, source) != 0;
    } catch (const PageLimitAbort&) {
    }
    // Also takes back a true that Watch may have set before the compile failed or stopped at the
    // page limit.
    if (!compiled) {
      run.diag.print("Error Processing file %s\n", source.c_str());
      result.compiled = false;
    }
    quiet = compiled && run.diag.errors() + run.diag.warnings() == 0 && !opt.verbose;
  }
  if (!quiet) result.messages = std::move(sink.text);
  return result;
}

}  // namespace sonabrix::front
