#pragma once
// The few terminal calls of the command line's questions.
#include <string>

namespace lv::platform {

// Standard input is a terminal that a question can be asked on.
bool stdinIsTerminal();
// Standard error is a terminal, where a progress line is rewritten in place.
bool stderrIsTerminal();
// Reads one line from standard input with the echo turned off, as a password
// prompt does; false at the end of input.
bool readLineWithoutEcho(std::string& line);

}  // namespace lv::platform
