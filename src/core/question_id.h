#pragma once
// Every question the core asks carries a stable id, so that a script, a test
// or an administrator answers each one by name instead of by its text.
#include <optional>
#include <span>
#include <string_view>

namespace lv {

enum class QuestionId {
  Notice,             // an OK box: nothing to decide
  Repair,             // repair broken components before an install run?
  DownloadFailure,    // after a failed download in a batch: retry, ignore, ignore all, quit
  Credentials,        // a server asked for a user name and password
  AbortConfirmation,  // the progress dialogs' Abort button: really abort? (windows only)
  ImportLowSpace,     // the data import would leave the system drive low on space: go on?
  OpenCvExclusive,    // the other OpenCV 2.X version is installed: remove it and install this one?
  ProfileUpgradeRunning,  // the main application runs: upgrade a demo profile all the same?
};

struct QuestionInfo {
  QuestionId id;
  const char* name;     // lower case, stable: "repair", "download-failure"
  const char* answers;  // what --answer takes for it, '|' between
  const char* summary;
};

// The questions a script can meet and answer, in the order --help lists them.
std::span<const QuestionInfo> answerableQuestions();
const char* questionName(QuestionId id);
std::optional<QuestionId> questionNamed(std::string_view name);
// True when `answer` is one of the answers the question takes.
bool isAnswerFor(QuestionId id, std::string_view answer);

// A message box's result as a script writes it: "yes", "no", "ok", "cancel"...
const char* messageBoxAnswerName(int result);
// The event log's lines of a question: its text when asked, then its answer.
void logQuestion(QuestionId id, std::string_view text);
void logAnswer(QuestionId id, std::string_view answer);

}  // namespace lv
