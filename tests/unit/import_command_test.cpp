/*
 * Checks that the import command, when its interrupt flag is already set before the copy, returns
 * ExitStatus::Failed and reports on standard error that processing was aborted and where the files
 * copied so far remain. The low-space question is answered yes in advance, so a space check cannot
 * end the command before the copy.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "cli/import_command.h"
#include "platform/win_types.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace lv;

// Ctrl+C during the copy ends the command as aborted, never as done.
TEST(ImportCommand, AnInterruptAbortsAndFails) {
  test::TestWorld w;
  const fs::path source = w.machine->hostPath("C:\\Users\\Operator\\Documents\\Lumivant 9.2");
  fs::create_directories(source);
  for (int i = 0; i < 40; ++i) test::writeFile(source / ("f" + std::to_string(i)), "x");
  w.ui.answer(QuestionId::ImportLowSpace, win::IDYES);
  const std::atomic<bool> interrupted{true};
  testing::internal::CaptureStderr();
  const ExitStatus status = cli::importData(w.context, {}, interrupted);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, ExitStatus::Failed);
  EXPECT_NE(err.find("Processing aborted. The files copied so far stay in"), std::string::npos) << err;
}
