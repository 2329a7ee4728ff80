#include "cli/console_user_interface.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "platform/terminal.h"
#include "core/headless_progress.h"
#include "platform/win_types.h"

namespace lv::cli {

int ConsoleUserInterface::messageBox(std::string_view text, std::string_view caption, unsigned style) {
  std::lock_guard lock(mutex_);
  std::string body(text);
  while (!body.empty() && body.back() == '\n') body.pop_back();
  std::fprintf(stderr, "[%.*s]\n%s\n", static_cast<int>(caption.size()), caption.data(), body.c_str());
  if ((style & 0xF) != win::MB_YESNO) return win::IDOK;
  if (answer_) {
    std::fprintf(stderr, "> %s\n", answer_ == win::IDYES ? "yes" : "no");
    return answer_;
  }
  if (!::isatty(STDIN_FILENO)) {
    std::fprintf(stderr, "> no (no terminal to ask; pass --yes to agree)\n");
    return win::IDNO;
  }
  std::fprintf(stderr, "[y/N] ");
  std::fflush(stderr);
  std::string line;
  if (!std::getline(std::cin, line)) return win::IDNO;
  return (!line.empty() && (line[0] == 'y' || line[0] == 'Y')) ? win::IDYES : win::IDNO;
}

DownloadFailureChoice ConsoleUserInterface::askDownloadFailure(std::string_view text) {
  std::lock_guard lock(mutex_);
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
  if (!onFailure_.empty()) {
    std::fprintf(stderr, "> %s\n", onFailure_.c_str());
    if (onFailure_ == "retry") return DownloadFailureChoice::Retry;
    if (onFailure_ == "ignore") return DownloadFailureChoice::Ignore;
    if (onFailure_ == "ignore-all") return DownloadFailureChoice::IgnoreAll;
    return DownloadFailureChoice::Quit;
  }
  if (!::isatty(STDIN_FILENO)) {
    std::fprintf(stderr, "> quit (no terminal to ask)\n");
    return DownloadFailureChoice::Quit;
  }
  std::fprintf(stderr, "[r]etry, [i]gnore, ignore [a]ll, [q]uit? ");
  std::fflush(stderr);
  std::string line;
  if (!std::getline(std::cin, line) || line.empty()) return DownloadFailureChoice::Quit;
  switch (line[0]) {
    case 'r': case 'R': return DownloadFailureChoice::Retry;
    case 'i': case 'I': return DownloadFailureChoice::Ignore;
    case 'a': case 'A': return DownloadFailureChoice::IgnoreAll;
    default: return DownloadFailureChoice::Quit;
  }
}

bool ConsoleUserInterface::askCredentials(std::string_view server, std::string& user, std::string& password) {
  std::lock_guard lock(mutex_);
  std::fprintf(stderr, "The server %.*s asks for a user name and password.\n", static_cast<int>(server.size()),
               server.data());
  if (!platform::stdinIsTerminal()) {
    std::fprintf(stderr, "> cancelled (no terminal to ask)\n");
    return false;
  }
  std::string name;
  std::string secret;
  std::fprintf(stderr, "User Name: ");
  std::fflush(stderr);
  if (!std::getline(std::cin, name)) return false;
  std::fprintf(stderr, "Password: ");
  std::fflush(stderr);
  const bool ok = platform::readLineWithoutEcho(secret);
  std::fprintf(stderr, "\n");
  if (!ok) return false;
  user = name;
  password = secret;
  return true;
}

namespace {

// One line per dialog, rewritten in place on a terminal: the banner, the
// component, then the latest status and counter.
class TerminalView : public HeadlessView {
 public:
  explicit TerminalView(std::mutex& mutex) : mutex_(mutex), tty_(::isatty(STDERR_FILENO)) {}
  void showTexts(const ProgressTexts& t) override {
    HeadlessView::showTexts(t);
    std::string line = t.bannerTitle + ": " + t.bannerName + " - ";
    line += !t.install.empty() ? t.install : t.status;
    if (!t.size.empty()) line += " (" + t.size + ", " + std::to_string(progress() / 10) + "%)";
    print(line);
  }
  void end(int result, int pauseMs) override {
    HeadlessView::end(result, 0);
    (void)pauseMs;  // nobody watches the final texts on a terminal
    std::lock_guard lock(mutex_);
    if (tty_) std::fputc('\n', stderr);
  }

 private:
  void print(const std::string& line) {
    std::lock_guard lock(mutex_);
    if (line == last_) return;
    last_ = line;
    if (tty_) {
      std::fprintf(stderr, "\r\033[K%s", line.c_str());
    } else {
      std::fprintf(stderr, "%s\n", line.c_str());
    }
    std::fflush(stderr);
  }
  std::mutex& mutex_;
  bool tty_;
  std::string last_;
};

}  // namespace

int ConsoleUserInterface::runProgress(ProgressSession& session) {
  TerminalView view(mutex_);
  return runHeadless(session, view);
}

std::unique_ptr<WaitNotice> ConsoleUserInterface::showPleaseWait() {
  std::lock_guard lock(mutex_);
  std::string text = kPleaseWaitText;
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  return std::make_unique<WaitNotice>();
}

}  // namespace lv::cli
