/*
 * Gives each question id a stable name and a list of allowed answers, for scripts and for the
 * event log. One table holds the questions a script can answer, and every lookup (by id, by name,
 * by answer) scans it in order. Ids missing from the table still get a log name ("abort" or
 * "notice"). questionNamed never returns those ids, and isAnswerFor rejects every answer for them.
 */
#include "core/question_id.h"

#include <string>

#include "platform/log.h"
#include "platform/text.h"
#include "platform/win_types.h"

namespace lv {

namespace {

// answerableQuestions returns this table in its own order, so this order is also --help's order.
// Names must be unique, because questionNamed returns the first match.
constexpr QuestionInfo kQuestions[] = {
    {QuestionId::Repair, "repair", "yes|no", "repair broken components before installing"},
    {QuestionId::DownloadFailure, "download-failure", "retry|ignore|ignore-all|quit",
     "the choice after a failed download"},
    {QuestionId::Credentials, "credentials", "no", "a server's login (only refusing it can be scripted)"},
    {QuestionId::ImportLowSpace, "import-low-space", "yes|no",
     "import data although the system drive is left low on space"},
    {QuestionId::OpenCvExclusive, "opencv-exclusive", "yes|no",
     "remove the other OpenCV 2.X version to install this one"},
    {QuestionId::ProfileUpgradeRunning, "profile-upgrade-running", "yes|no",
     "upgrade a demo profile while the main application runs"},
};

}  // namespace

std::span<const QuestionInfo> answerableQuestions() { return kQuestions; }

const char* questionName(QuestionId id) {
  for (const QuestionInfo& q : kQuestions) {
    if (q.id == id) return q.name;
  }
  // Asked only by windows (the progress dialogs' Abort button) or only
  // telling: a script never meets them.
  return id == QuestionId::AbortConfirmation ? "abort" : "notice";
}

std::optional<QuestionId> questionNamed(std::string_view name) {
  for (const QuestionInfo& q : kQuestions) {
    if (name == q.name) return q.id;
  }
  return std::nullopt;
}

bool isAnswerFor(QuestionId id, std::string_view answer) {
  for (const QuestionInfo& q : kQuestions) {
    if (q.id != id) continue;
    // An answer must match a whole entry: "retry|ignore|ignore-all|quit" splits into four, so
    // "ignore" never matches "ignore-all".
    for (const std::string& a : split(q.answers, '|')) {
      if (a == answer) return true;
    }
  }
  return false;
}

const char* messageBoxAnswerName(int result) {
  switch (result) {
    case win::IDOK: return "ok";
    case win::IDCANCEL: return "cancel";
    case win::IDABORT: return "abort";
    case win::IDRETRY: return "retry";
    case win::IDIGNORE: return "ignore";
    case win::IDYES: return "yes";
    case win::IDNO: return "no";
  }
  // Results not listed above, such as 0, are written as "none".
  return "none";
}

void logQuestion(QuestionId id, std::string_view text) {
  // Logs, for example, "repair: " followed by the question's text.
  platform::logEvent("question", std::string(questionName(id)) + ": " + std::string(text));
}

void logAnswer(QuestionId id, std::string_view answer) {
  platform::logEvent("answer", std::string(questionName(id)) + ": " + std::string(answer));
}

}  // namespace lv
