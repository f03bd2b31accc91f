// The version has one source, CMakeLists.txt: the program prints it, and the
// manual page, the language reference and the editor package say the same.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/support.h"

namespace sonabrix {
namespace {

std::string ReadSourceFile(const std::string& name) {
  std::ifstream in(std::string(SONABRIX_SOURCE_DIR) + "/" + name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Version, OneVersionEverywhere) {
  const std::string version = SONABRIX_VERSION;  // "2.4.2 Alpha"
  const test::SongRun run = test::RunFiles({}, {"--version"});
  EXPECT_EQ(0, run.status);
  EXPECT_EQ("sonabrix " + version + "\n", run.out);
  const std::string number = version.substr(0, version.find(' '));
  EXPECT_NE(
      std::string::npos,
      ReadSourceFile("docs/sonabrix.1").find(".TH SONABRIX 1 2026 \"sonabrix " + version + "\""));
  EXPECT_NE(std::string::npos, ReadSourceFile("docs/MML.md").find("version (" + version + ")"));
  EXPECT_NE(std::string::npos,
            ReadSourceFile("editors/vscode/package.json").find("\"version\": \"" + number + "\""));
}

}  // namespace
}  // namespace sonabrix
