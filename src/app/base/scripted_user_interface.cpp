/*
 * Records every question put to the user and answers it from a queue that answer() fills. Each
 * public method takes the mutex, but next() does not, so it is only called with the lock already
 * held, as messageBox and askDownloadFailure do. When the queue is empty, each question gets a
 * fixed fallback answer.
 */
#include "app/base/scripted_user_interface.h"

#include "platform/win_types.h"

namespace lv {

void ScriptedUserInterface::answer(int result) {
  std::lock_guard lock(mutex_);
  answers_.push_back(result);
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

void ScriptedUserInterface::clear() {
  std::lock_guard lock(mutex_);
  answers_.clear();
  asked_.clear();
}

int ScriptedUserInterface::next(int fallback) {
  if (answers_.empty()) return fallback;
  int r = answers_.front();
  answers_.pop_front();
  return r;
}

int ScriptedUserInterface::messageBox(std::string_view text, std::string_view caption, unsigned style) {
  std::lock_guard lock(mutex_);
  asked_.push_back({"messageBox", std::string(text), std::string(caption), style});
  // Only the low four bits pick the button set. A yes/no box falls back to IDNO, and any other box
  // to IDOK.
  const bool question = (style & 0xF) == win::MB_YESNO;
  return next(question ? win::IDNO : win::IDOK);
}

DownloadFailureChoice ScriptedUserInterface::askDownloadFailure(std::string_view text) {
  std::lock_guard lock(mutex_);
  asked_.push_back({"downloadFailure", std::string(text), {}, 0});
  return static_cast<DownloadFailureChoice>(next(static_cast<int>(DownloadFailureChoice::Quit)));
}

}  // namespace lv
