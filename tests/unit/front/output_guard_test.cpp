// The outputs of one file never reach the same file as each other, links
// followed, sngInit.c included; and no output, sngInit.c included, replaces
// what an earlier file of the run put in place for another source.
#include "front/output_guard.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/support.h"

namespace sonabrix::front {
namespace {

const std::string kSong = ".TRACK 0 t\n.CHANNEL 1 a\n c4 d4\n";

TEST(OutputGuard, NoTwoOutputsOfAFileReachTheSameFile) {
  const struct {
    const char* what;
    std::vector<std::string> words;
    std::map<std::string, std::string> links;
    std::string message;
  } cases[] = {
      {"sngInit.c a link to the page",
       {"-s", "song.mml"},
       {{"sngInit.c", "song.asm"}},
       "Error: Outputs [song.asm] And [sngInit.c] Are The Same File\n"},
      {"both links to one file",
       {"-s", "song.mml"},
       {{"sngInit.c", "out/page"}, {"song.asm", "out/page"}},
       "Error: Outputs [song.asm] And [sngInit.c] Are The Same File\n"},
      {"through a chain of links",
       {"-s", "song.mml"},
       {{"sngInit.c", "hop"}, {"hop", "song2.asm"}},
       "Error: Outputs [song2.asm] And [sngInit.c] Are The Same File\n"},
      {"the listing a link to the page",
       {"-s", "--listing", "song.mml"},
       {{"song.lst", "song.asm"}},
       "Error: Outputs [song.asm] And [song.lst] Are The Same File\n"},
      {"the preview a link to the set-up file",
       {"-s", "--wav", "song.mml"},
       {{"song.wav", "sngInit.c"}},
       "Error: Outputs [song.wav] And [sngInit.c] Are The Same File\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fs;
    fs.inputs["song.mml"] = kSong;
    fs.links = c.links;
    fs.outputs["song.asm"] = "old page\n";
    const test::SongRun run = test::RunIn(fs, c.words);
    EXPECT_EQ(1, run.status);
    EXPECT_EQ(c.message + "Error Processing file song.mml\n", run.out);
    EXPECT_EQ((std::map<std::string, std::string>{{"song.asm", "old page\n"}}), fs.outputs);
    EXPECT_EQ(0, fs.pending);
  }
}

// The files in memory, where the listing becomes a link to the page once the
// source is opened: after the checks before the compile, before the outputs
// are opened.
class LinkedWhileRead final : public FileSystem {
 public:
  MemoryFileSystem files;
  std::unique_ptr<InputFile> openRead(const std::string& name) override {
    files.links["song.lst"] = "song.asm";
    return files.openRead(name);
  }
  std::unique_ptr<OutputFile> openWrite(const std::string& name) override {
    return files.openWrite(name);
  }
  FileId identify(const std::string& name) override { return files.identify(name); }
  Place locate(const std::string& name) override { return files.locate(name); }
};

TEST(OutputGuard, AFailedFilesListingNeverTakesThePlaceOfItsPage) {
  LinkedWhileRead fs;
  fs.files.inputs["song.mml"] = kSong;
  fs.files.outputs["song.asm"] = "old page\n";
  StringSink out;
  EXPECT_EQ(1, RunCommandLine({"-s", "--listing", "song.mml"}, fs, out));
  EXPECT_EQ(
      "Error: Outputs [song.lst] And [song.asm] Are The Same File\n"
      "Error Processing file song.mml\n",
      out.text);
  EXPECT_EQ((std::map<std::string, std::string>{{"song.asm", "old page\n"}}), fs.files.outputs);
}

// A source named on the command line is kept from the outputs also when it
// does not exist (yet): by the folder entry its name leads to.
TEST(OutputGuard, NoOutputTakesTheNameOfASourceThatIsMissing) {
  MemoryFileSystem fs;
  fs.inputs["song.mml"] = kSong;
  fs.links["sngInit.c"] = "later.mml";
  const test::SongRun run = test::RunIn(fs, {"-s", "song.mml", "later.mml"});
  EXPECT_EQ(1, run.status);
  EXPECT_EQ(
      "Error: Output [sngInit.c] Would Overwrite The Source\nError Processing file song.mml\n"
      "Error: Output [sngInit.c] Would Overwrite The Source\nError Processing file later.mml\n",
      run.out);
  EXPECT_TRUE(fs.outputs.empty());
}

TEST(OutputGuard, TheSetUpFileNeverReplacesAnotherSourcesOutput) {
  // Between the files, sngInit.c becomes a link to the page the first one put in place.
  MemoryFileSystem fs;
  fs.inputs["a.mml"] = kSong;
  fs.inputs["b.mml"] = kSong;
  const test::SongRun run =
      test::RunIn(fs, {"-s", "a.mml", "b.mml"}, [&](const std::string& s, bool) {
        if (s == "a.mml") fs.links["sngInit.c"] = "a.asm";
      });
  EXPECT_EQ(1, run.status);
  EXPECT_EQ(
      "Error: Output [sngInit.c] Would Overwrite The Output Of [a.mml]\n"
      "Error Processing file b.mml\n",
      run.out);
  EXPECT_EQ(0u, fs.outputs.count("b.asm"));
  EXPECT_EQ(0u, fs.outputs["a.asm"].find("Channel000:"));
  // Every file writes sngInit.c anew, and one named twice its own outputs.
  MemoryFileSystem again;
  again.inputs["a.mml"] = kSong;
  again.inputs["b.mml"] = kSong;
  EXPECT_EQ(0, test::RunIn(again, {"-s", "a.mml", "b.mml", "a.mml"}).status);
}

}  // namespace
}  // namespace sonabrix::front
