#include <gtest/gtest.h>

#include <filesystem>

#include "platform/processes.h"
#include "support/program_fixtures.h"

namespace fs = std::filesystem;
using namespace lv;

// The places are tried in their order; the first that holds a runnable file
// of the name wins, and a miss says everywhere it looked.
TEST(ToolSearch, PlacesInOrder) {
  test::TempDir dir;
  const fs::path variable = dir.path() / "variable", beside = dir.path() / "beside",
                 installed = dir.path() / "prefix" / "bin", onPath = dir.path() / "on-path",
                 empty = dir.path() / "empty";
  for (const fs::path& p : {variable, beside, installed, onPath, empty}) fs::create_directories(p);
  // Where anything of that name may lie, only our own tool, which carries
  // the mark, is taken: a stranger's runnable msiexec is passed over, and so
  // is a file without the execute bit.
  for (const fs::path& p : {variable, beside}) test::writeScript(p / "msiexec", "exit 0\n");
  for (const fs::path& p : {installed, onPath}) fs::copy_file(fs::path(LV_BIN_DIR) / "msiexec", p / "msiexec");
  const fs::path stranger = dir.path() / "stranger";
  fs::create_directories(stranger);
  test::writeScript(stranger / "msiexec", "exit 0\n");
  test::writeFile(empty / "msiexec", "not runnable");
  EXPECT_TRUE(platform::carriesToolMark(onPath / "msiexec"));
  EXPECT_FALSE(platform::carriesToolMark(stranger / "msiexec"));

  const std::string path = empty.string() + ":" + stranger.string() + ":" + onPath.string();
  struct Case {
    const char* what;
    platform::ToolPlaces places;
    fs::path found;
  } cases[] = {
      {"the variable first", {variable.string(), beside, installed, path}, variable / "msiexec"},
      {"then beside the program", {"", beside, installed, path}, beside / "msiexec"},
      {"then the install prefix", {empty.string(), empty, installed, path}, installed / "msiexec"},
      {"then PATH, in its order", {"", empty, empty, path}, onPath / "msiexec"},
      {"not a stranger's", {"", empty, stranger, stranger.string()}, {}},
      {"nowhere", {"", empty, dir.path() / "missing", empty.string()}, {}},
  };
  for (const Case& c : cases) {
    const platform::ToolSearch search = platform::searchTool("msiexec", c.places);
    EXPECT_EQ(search.found, c.found) << c.what;
  }

  const platform::ToolSearch miss = platform::searchTool("msiexec", {"", empty, dir.path() / "missing", ""});
  EXPECT_EQ(platform::describeToolSearch(miss),
            "$LUMIVANT_TOOLS (not set), " + empty.string() + " (beside the program), " +
                (dir.path() / "missing").string() + " (where it was installed), PATH (empty)");
}
