/*
 * Prints the readme notes as plain text. The readme page's first row becomes a one-record table,
 * loadReadmeNotes returns the notes, and their rich text is converted and written to standard
 * output.
 */
#include "cli/readme_command.h"

#include <cstdio>

#include "actions/readme_notes.h"
#include "cli/named_records.h"
#include "components/wizard_pages.h"
#include "core/rtf_reader.h"

namespace lv::cli {

ExitStatus runReadme(AppContext& context, const CommandLine& commandLine) {
  bool refresh = false;
  for (const auto& a : commandLine.arguments) {
    if (a != "--refresh") {
      std::fprintf(stderr, "readme: unknown word '%s'. Usage: readme [--refresh]\n", a.c_str());
      return ExitStatus::Usage;
    }
    refresh = true;
  }
  // The page offers its refresh only when the cache can be written.
  if (refresh && !cacheFolderWritable(context, "readme")) return ExitStatus::Failed;
  RecordSelection selection;
  selection.fill(context, {&wizardPage(WizardPageId::Readme).rows.front()});
  // The third argument is true with --refresh or when the cache can be written; the fourth is true
  // only with --refresh. In a read-only folder without --refresh, both are false.
  const auto notes = loadReadmeNotes(context, selection.table.record(0), refresh || context.canWriteAppFolder, refresh);
  if (!notes) {
    std::fprintf(stderr, "%s\n", kReadmeUnavailableText);
    return ExitStatus::Failed;
  }
  const std::string text = plainText(readRichText(*notes));
  // fwrite writes exactly the text's bytes, with no newline added.
  std::fwrite(text.data(), 1, text.size(), stdout);
  return ExitStatus::Done;
}

}  // namespace lv::cli
