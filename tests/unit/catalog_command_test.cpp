/*
 * Runs cli::runCatalog on hand-built catalog command lines inside a CatalogWorld whose
 * demo-profile list names Blob. Each malformed action, kind, word count or option, and a name the
 * list lacks, must end in ExitStatus::Usage with no Blob folder made. With no list at all, listing
 * templates fails with the server text.
 */
#include "cli/catalog_command.h"

#include <gtest/gtest.h>

#include "support/catalog_fixtures.h"

using namespace lv;

namespace {

// Every line built here has the command "catalog", so the cases differ only in the argument words
// after it.
cli::CommandLine catalogLine(std::vector<std::string> arguments) {
  cli::CommandLine line;
  line.command = "catalog";
  line.arguments = std::move(arguments);
  return line;
}

}  // namespace

TEST(CatalogCommand, UsageErrorsTouchNothing) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"list"},
      {"list", "widgets"},
      {"list", "profiles", "Blob"},
      {"list", "profiles", "--all"},
      {"frobnicate", "profiles", "Blob"},
      {"run", "templates", "Blob"},
      {"open", "profiles", "Blob"},
      {"install", "resources", "Blob"},
      {"run", "profiles", "Blob", "Edge"},
      {"install", "profiles"},
      {"download", "profiles"},
      {"download", "profiles", "--all", "Blob"},
      {"install", "profiles", "Blob", "--force"},
      {"install", "profiles", "No Such Profile"},
  };
  for (const auto& args : cases) {
    // A fresh world for each case keeps a folder made by one case from being seen by the next.
    test::CatalogWorld world;
    // The list does hold Blob, so its folder stays absent only because the command stopped at its
    // usage checks.
    world.putList(CatalogKind::DemoProfiles, "[2D]\nName=Blob\nURL=http://h/b.zip\n");
    std::string joined;
    // The joined words label each failed expectation with its case.
    for (const auto& a : args) joined += a + " ";
    EXPECT_EQ(cli::runCatalog(world.w.context, catalogLine(args)), ExitStatus::Usage) << joined;
    EXPECT_FALSE(world.exists(world.folders.profilesFolder + "Blob")) << joined;
  }
}

TEST(CatalogCommand, WithoutAListTheNotAvailableTextAndFailure) {
  test::CatalogWorld world;
  // No list was put in this world, so the result is Failed rather than Usage, and the single
  // message asks to try again.
  EXPECT_EQ(cli::runCatalog(world.w.context, catalogLine({"list", "templates"})), ExitStatus::Failed);
  EXPECT_EQ(world.messages(),
            std::vector<std::string>{"Error: Unable to get the list of templates from the server.\nPlease try again."});
}
