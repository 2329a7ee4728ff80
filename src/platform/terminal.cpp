/*
 * Reports whether standard input and error are terminals, and reads one line from standard input
 * with the terminal's echo off for that read only.
 */
#include "platform/terminal.h"

#include <termios.h>
#include <unistd.h>

#include <iostream>

namespace lv::platform {

bool stdinIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }

bool stderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

bool readLineWithoutEcho(std::string& line) {
  termios saved{};
  // Fails for piped input, which is then read unchanged; the saved settings are restored even at
  // end of input.
  const bool terminal = ::tcgetattr(STDIN_FILENO, &saved) == 0;
  if (terminal) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  const bool ok = static_cast<bool>(std::getline(std::cin, line));
  if (terminal) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return ok;
}

}  // namespace lv::platform
