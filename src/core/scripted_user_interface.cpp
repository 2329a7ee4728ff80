/*
 * Stands in for the user: each dialog call appends an Asked entry to asked_ and takes its reply
 * from queues that answer, answerCredentials and answerFolder fill beforehand. When a queue is
 * empty it falls back to a fixed refusal or acknowledgement. One mutex guards every queue and
 * record, so answers can be queued and records read from another thread while questions arrive.
 * Progress dialogs run headless through a recording view, and wait notices report their own
 * closing back into this object.
 */
#include "core/scripted_user_interface.h"

#include <functional>

#include "core/headless_progress.h"
#include "platform/win_types.h"

namespace lv {

void ScriptedUserInterface::answer(int result) {
  std::lock_guard lock(mutex_);
  // General answers are taken first in, first out, by any question that has no answer queued under
  // its own id.
  answers_.push_back(result);
}

void ScriptedUserInterface::answer(QuestionId id, int result) {
  std::lock_guard lock(mutex_);
  answersById_[id].push_back(result);
}

void ScriptedUserInterface::answerCredentials(std::optional<std::pair<std::string, std::string>> userAndPassword) {
  std::lock_guard lock(mutex_);
  credentials_.push_back(std::move(userAndPassword));
}

std::vector<ScriptedUserInterface::Asked> ScriptedUserInterface::asked() const {
  std::lock_guard lock(mutex_);
  return asked_;
}

std::vector<std::string> ScriptedUserInterface::texts() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& a : asked_) out.push_back(a.text);
  return out;
}

// Progress runs and the open-notice count are kept.
void ScriptedUserInterface::clear() {
  std::lock_guard lock(mutex_);
  answers_.clear();
  answersById_.clear();
  credentials_.clear();
  folders_.clear();
  asked_.clear();
}

// Callers hold mutex_, and this takes no lock itself. An id's own queue wins: after answer(IDYES)
// and answer(QuestionId::AbortConfirmation, IDNO), the abort question gets IDNO and the next other
// question gets IDYES.
int ScriptedUserInterface::next(QuestionId id, int fallback) {
  if (auto own = answersById_.find(id); own != answersById_.end() && !own->second.empty()) {
    const int r = own->second.front();
    own->second.pop_front();
    return r;
  }
  if (answers_.empty()) return fallback;
  int r = answers_.front();
  answers_.pop_front();
  return r;
}

int ScriptedUserInterface::messageBox(QuestionId id, std::string_view text, std::string_view caption,
                                      unsigned style) {
  std::lock_guard lock(mutex_);
  asked_.push_back({"messageBox", std::string(text), std::string(caption), style, id});
  // The low four bits of a MessageBox style hold the button set, so MB_YESNO combined with icon
  // flags still counts as a question.
  const bool question = (style & 0xF) == win::MB_YESNO;
  return next(id, question ? win::IDNO : win::IDOK);
}

DownloadFailureChoice ScriptedUserInterface::askDownloadFailure(QuestionId id, std::string_view text) {
  std::lock_guard lock(mutex_);
  asked_.push_back({"downloadFailure", std::string(text), {}, 0, id});
  return static_cast<DownloadFailureChoice>(next(id, static_cast<int>(DownloadFailureChoice::Quit)));
}

bool ScriptedUserInterface::askCredentials(QuestionId id, std::string_view server, std::string& user,
                                           std::string& password) {
  std::lock_guard lock(mutex_);
  asked_.push_back({"credentials", std::string(server), {}, 0, id});
  // An empty queue and a queued nullopt both report a cancelled dialog and leave user and password
  // untouched.
  if (credentials_.empty()) return false;
  auto answer = std::move(credentials_.front());
  credentials_.pop_front();
  if (!answer) return false;
  user = answer->first;
  password = answer->second;
  return true;
}

void ScriptedUserInterface::answerFolder(std::optional<std::string> folder) {
  std::lock_guard lock(mutex_);
  folders_.push_back(std::move(folder));
}

std::optional<std::string> ScriptedUserInterface::browseForFolder(std::string_view title) {
  std::lock_guard lock(mutex_);
  asked_.push_back({"browseForFolder", std::string(title), {}, 0, QuestionId::Notice});
  if (folders_.empty()) return std::nullopt;
  auto folder = std::move(folders_.front());
  folders_.pop_front();
  return folder;
}

namespace {
// Keeps what the base view is shown: first is set only by the first showTexts call, last by every
// call, and each bar position is kept in order.
class RecordingView : public HeadlessView {
 public:
  ScriptedUserInterface::ProgressRun run;
  bool first = true;
  void showTexts(const ProgressTexts& texts) override {
    HeadlessView::showTexts(texts);
    if (first) run.first = texts;
    first = false;
    run.last = texts;
  }
  void setProgress(int position) override {
    HeadlessView::setProgress(position);
    run.positions.push_back(position);
  }
};
}  // namespace

int ScriptedUserInterface::runProgress(ProgressSession& session) {
  RecordingView view;
  // The session runs without mutex_ held, so its own messageBox or askCredentials calls can lock
  // it without deadlocking.
  view.run.result = runHeadless(session, view);
  std::lock_guard lock(mutex_);
  progressRuns_.push_back(view.run);
  return view.run.result;
}

namespace {
class RecordedWaitNotice : public WaitNotice {
 public:
  explicit RecordedWaitNotice(std::function<void()> closed) : closed_(std::move(closed)) {}
  ~RecordedWaitNotice() override { closed_(); }

 private:
  std::function<void()> closed_;
};
}  // namespace

std::unique_ptr<WaitNotice> ScriptedUserInterface::showPleaseWait() {
  {
    std::lock_guard lock(mutex_);
    // No id is given, so the entry keeps the default QuestionId::Notice.
    asked_.push_back({"pleaseWait", kPleaseWaitText, kPleaseWaitCaption, 0});
    ++openWaitNotices_;
  }
  // The notice calls back into this object when it is destroyed, so it must not outlive the
  // interface; the open count falls only at that point.
  return std::make_unique<RecordedWaitNotice>([this] {
    std::lock_guard lock(mutex_);
    asked_.push_back({"pleaseWaitClosed", kPleaseWaitText, kPleaseWaitCaption, 0});
    --openWaitNotices_;
  });
}

int ScriptedUserInterface::openWaitNotices() const {
  std::lock_guard lock(mutex_);
  return openWaitNotices_;
}

std::vector<ScriptedUserInterface::ProgressRun> ScriptedUserInterface::progressRuns() const {
  std::lock_guard lock(mutex_);
  return progressRuns_;
}

}  // namespace lv
