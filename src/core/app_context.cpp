/*
 * Holds the context's message boxes, which log before showing. The program's own notices and
 * questions carry the application title, while framework boxes carry the executable's name.
 * Questions also log their answer.
 */
#include "core/app_context.h"

#include "core/installer_constants.h"
#include "core/installer_version_note.h"
#include "platform/log.h"

namespace lv {

// A static library member is linked only when something refers to it; every
// program with an application context carries the installer's version.
[[gnu::used]] static const void* const keepInstallerVersionNote = &installerVersionNote;

int AppContext::messageBox(std::string_view text, unsigned style) const {
  return ask(QuestionId::Notice, text, style);
}

int AppContext::ask(QuestionId id, std::string_view text, unsigned style) const {
  // Notices log only their text and are not treated as questions, so no answer is logged.
  if (id == QuestionId::Notice) {
    platform::logEvent("message", text);
    return ui_->messageBox(id, text, kApplicationTitle, style);
  }
  logQuestion(id, text);
  const int answer = ui_->messageBox(id, text, kApplicationTitle, style);
  logAnswer(id, messageBoxAnswerName(answer));
  return answer;
}

int AppContext::frameworkMessageBox(std::string_view text, unsigned style) const {
  platform::logEvent("message", text);
  return ui_->messageBox(QuestionId::Notice, text, frameworkCaption(), style);
}

// The copy shares the machine and the trust; only the user interface is replaced.
AppContext AppContext::withUserInterface(std::shared_ptr<UserInterface> ui) const {
  AppContext copy(*this);
  copy.ui_ = std::move(ui);
  return copy;
}

std::string AppContext::frameworkCaption() const {
  std::string name = exePath;
  auto slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  auto dot = name.find_last_of('.');
  // For example, "C:\dir\setup.exe" gives "setup". A name such as ".exe" keeps its leading dot,
  // and an empty path falls back to the application title.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name.empty() ? std::string(kApplicationTitle) : name;
}

}  // namespace lv
