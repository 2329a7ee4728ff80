/*
 * Implements the command line's user interface. Each question prints its text to stderr and takes,
 * in turn, a scripted answer for its QuestionId, then the blanket --yes/--no answer, then a line
 * read from the terminal, and is refused when stdin is no terminal. One mutex serialises every
 * prompt, and the progress view locks the same mutex, so question text and progress lines from
 * different threads do not interleave. Scripted download retries are counted per failure text and
 * spaced by doubling waits passed through the injectable `wait_`.
 */
#include "cli/console_user_interface.h"

#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <cstdio>
#include <thread>
#include <iostream>
#include <string>

#include "platform/terminal.h"
#include "core/headless_progress.h"
#include "platform/win_types.h"

namespace lv::cli {

ConsoleUserInterface::ConsoleUserInterface(Answers answers, Wait wait)
    : answers_(std::move(answers)), wait_(std::move(wait)) {
  // Without a given clock, a wait really sleeps this thread; a test's own `Wait` lets retries pass
  // without real time.
  if (!wait_) wait_ = [](std::chrono::seconds pause) { std::this_thread::sleep_for(pause); };
}

std::string ConsoleUserInterface::answerFor(QuestionId id) const {
  // An empty string stands for "no scripted answer", so an empty --answer value is treated as if
  // none were given.
  if (auto found = answers_.byId.find(id); found != answers_.byId.end()) return found->second;
  return {};
}

int ConsoleUserInterface::messageBox(QuestionId id, std::string_view text, std::string_view caption,
                                     unsigned style) {
  std::lock_guard lock(mutex_);
  // Trailing newlines are stripped so the body does not end in blank lines before the prompt.
  std::string body(text);
  while (!body.empty() && body.back() == '\n') body.pop_back();
  std::fprintf(stderr, "[%.*s]\n%s\n", static_cast<int>(caption.size()), caption.data(), body.c_str());
  // The low four bits of `style` select the buttons, as in Win32 message boxes; only a Yes/No box
  // asks, and any other box is only shown and answered IDOK.
  if ((style & 0xF) != win::MB_YESNO) return win::IDOK;
  const std::string scripted = answerFor(id);
  if (!scripted.empty()) {
    std::fprintf(stderr, "> %s (--answer %s)\n", scripted.c_str(), questionName(id));
    // Any scripted value other than exactly "yes" counts as No.
    return scripted == "yes" ? win::IDYES : win::IDNO;
  }
  // A nonzero blanket answer from --yes or --no is returned as it stands for every Yes/No
  // question.
  if (answers_.all) {
    std::fprintf(stderr, "> %s\n", answers_.all == win::IDYES ? "yes" : "no");
    return answers_.all;
  }
  // No terminal means nobody can answer, so the question gets No, and the hint names the flags
  // that would agree.
  if (!::isatty(STDIN_FILENO)) {
    std::fprintf(stderr, "> no (no terminal to ask; pass --yes or --answer %s=yes to agree)\n", questionName(id));
    return win::IDNO;
  }
  std::fprintf(stderr, "[y/N] ");
  std::fflush(stderr);
  std::string line;
  // End of input counts as No, and so does any reply not starting with y or Y, which makes No the
  // default.
  if (!std::getline(std::cin, line)) return win::IDNO;
  return (!line.empty() && (line[0] == 'y' || line[0] == 'Y')) ? win::IDYES : win::IDNO;
}

DownloadFailureChoice ConsoleUserInterface::askDownloadFailure(QuestionId id, std::string_view text) {
  std::lock_guard lock(mutex_);
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
  const std::string scripted = answerFor(id);
  if (!scripted.empty()) {
    if (scripted == "retry") {
      // The count is kept per failure text for the life of this object. With `answers_.retries` at
      // 3, attempts 1 to 3 retry and the fourth quits.
      const int attempt = ++scriptedRetries_[std::string(text)];
      if (attempt > answers_.retries) {
        std::fprintf(stderr, "> quit (retried %d times)\n", answers_.retries);
        return DownloadFailureChoice::Quit;
      }
      // Waits 2^(attempt-1) seconds, with the shift capped at 30 so it cannot overflow: attempt 1
      // waits 1 s and attempt 3 waits 4 s. The wait passes before Retry is returned.
      const std::chrono::seconds pause(1LL << std::min(attempt - 1, 30));
      std::fprintf(stderr, "> retry %d of %d in %lld s\n", attempt, answers_.retries,
                   static_cast<long long>(pause.count()));
      std::fflush(stderr);
      wait_(pause);
      return DownloadFailureChoice::Retry;
    }
    std::fprintf(stderr, "> %s\n", scripted.c_str());
    if (scripted == "ignore") return DownloadFailureChoice::Ignore;
    if (scripted == "ignore-all") return DownloadFailureChoice::IgnoreAll;
    // Any other scripted value, whether "quit" or an unknown word, quits.
    return DownloadFailureChoice::Quit;
  }
  if (!::isatty(STDIN_FILENO)) {
    std::fprintf(stderr, "> quit (no terminal to ask)\n");
    return DownloadFailureChoice::Quit;
  }
  std::fprintf(stderr, "[r]etry, [i]gnore, ignore [a]ll, [q]uit? ");
  std::fflush(stderr);
  std::string line;
  // End of input or an empty line quits.
  if (!std::getline(std::cin, line) || line.empty()) return DownloadFailureChoice::Quit;
  switch (line[0]) {
    case 'r': case 'R': return DownloadFailureChoice::Retry;
    case 'i': case 'I': return DownloadFailureChoice::Ignore;
    case 'a': case 'A': return DownloadFailureChoice::IgnoreAll;
    default: return DownloadFailureChoice::Quit;
  }
}

bool ConsoleUserInterface::askCredentials(QuestionId id, std::string_view server, std::string& user,
                                          std::string& password) {
  std::lock_guard lock(mutex_);
  std::fprintf(stderr, "The server %.*s asks for a user name and password.\n", static_cast<int>(server.size()),
               server.data());
  // Any scripted answer to this question cancels it, because user names and passwords are never
  // taken from the script.
  if (!answerFor(id).empty()) {
    std::fprintf(stderr, "> cancelled (--answer %s=no)\n", questionName(id));
    return false;
  }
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
  // The caller's strings are written only on success, so a cancelled or failed read leaves them
  // untouched.
  user = name;
  password = secret;
  return true;
}

namespace {

// The banner, the component, then the latest status and counter. On a
// terminal one line per dialog, rewritten in place; into a file or a pipe a
// line when the status changes, and for the counter at most one per tenth of
// the file, so that a log stays readable whatever the file's size.
class TerminalView : public HeadlessView {
 public:
  explicit TerminalView(std::mutex& mutex) : mutex_(mutex), tty_(::isatty(STDERR_FILENO)) {}
  void showTexts(const ProgressTexts& t) override {
    HeadlessView::showTexts(t);
    std::string head = t.bannerTitle + ": " + t.bannerName + " - ";
    head += !t.install.empty() ? t.install : t.status;
    // `progress()` counts in thousandths: 457 prints "45%" and falls in tenth 4.
    const int tenth = progress() / 100;
    std::string line = head;
    if (!t.size.empty()) line += " (" + t.size + ", " + std::to_string(progress() / 10) + "%)";
    std::lock_guard lock(mutex_);
    // An identical line is never printed twice in a row.
    if (line == shown_) return;
    // Only the counter changed: the same head with a size shown.
    const bool counterOnly = head == head_ && !t.size.empty();
    head_ = head;
    // The latest line is kept even when it is skipped, so that `end` can still show it.
    pending_ = line;
    if (tty_) {
      const auto now = std::chrono::steady_clock::now();
      // On a terminal, counter-only updates are limited to one per kProgressIntervalMs; a changed
      // head prints at once.
      if (counterOnly && now - lastPrint_ < std::chrono::milliseconds(kProgressIntervalMs)) return;
      lastPrint_ = now;
    } else {
      // Into a file or a pipe, a counter-only change prints only when it reaches a new tenth.
      if (counterOnly && tenth == tenth_) return;
    }
    tenth_ = tenth;
    print(line);
  }
  void end(int result, int pauseMs) override {
    HeadlessView::end(result, 0);
    (void)pauseMs;  // nobody watches the final texts on a terminal
    std::lock_guard lock(mutex_);
    // The closing texts are always shown.
    if (pending_ != shown_) print(pending_);
    // Ends the line that was rewritten in place, so later output starts on a fresh line.
    if (tty_) std::fputc('\n', stderr);
  }

 private:
  void print(const std::string& line) {
    shown_ = line;
    if (tty_) {
      // `\r` returns to the start of the line and ESC[K clears to its end, so a shorter line
      // leaves no leftover characters.
      std::fprintf(stderr, "\r\033[K%s", line.c_str());
    } else {
      std::fprintf(stderr, "%s\n", line.c_str());
    }
    std::fflush(stderr);
  }
  std::mutex& mutex_;
  bool tty_;
  std::string head_;
  std::string shown_;
  std::string pending_;
  int tenth_ = -1;
  std::chrono::steady_clock::time_point lastPrint_{};
};

}  // namespace

int ConsoleUserInterface::runProgress(ProgressSession& session) {
  // The view shares this interface's mutex, so progress lines and questions asked during the
  // session do not interleave.
  TerminalView view(mutex_);
  return runHeadless(session, view);
}

std::unique_ptr<WaitNotice> ConsoleUserInterface::showPleaseWait() {
  std::lock_guard lock(mutex_);
  // The notice's newlines become spaces so that it prints as a single line.
  std::string text = kPleaseWaitText;
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  return std::make_unique<WaitNotice>();
}

}  // namespace lv::cli
