/*
 * Turns RecordedCommand values into escaped, tab-separated lines and back: recordCommand encodes
 * each field and appends the whole line with one appendLine call, and recordedCommands reads the
 * log, splits it into lines and fields and decodes each field.
 */
#include "platform/command_log.h"

#include "platform/atomic_file.h"
#include "platform/files.h"
#include "platform/text.h"

namespace lv::platform {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

std::string encodeField(std::string_view field) {
  std::string out;
  for (char c : field) {
    // For example a field holding a, tab, b is written as a%09b, and 50% as 50%25.
    if (c == '%' || c == '\t' || c == '\r' || c == '\n') {
      out += '%';
      out += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
      out += kHex[static_cast<unsigned char>(c) & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string decodeField(std::string_view field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // A '%' without two hex digits after it, such as a trailing one, is kept as it is; lowercase
    // hex digits are accepted too.
    if (field[i] == '%' && i + 2 < field.size() && hexDigit(field[i + 1]) >= 0 && hexDigit(field[i + 2]) >= 0) {
      out += static_cast<char>(hexDigit(field[i + 1]) * 16 + hexDigit(field[i + 2]));
      i += 2;
    } else {
      out += field[i];
    }
  }
  return out;
}

}  // namespace

bool recordCommand(const Machine& machine, const RecordedCommand& command) {
  std::string line = encodeField(command.program) + "\t" + encodeField(command.commandLine);
  for (const auto& arg : command.argv) line += "\t" + encodeField(arg);
  return appendLine(machine.root() / kCommandLog, line + "\n");
}

std::vector<RecordedCommand> recordedCommands(const Machine& machine) {
  std::string text;
  // A missing or unreadable log leaves text empty, which gives an empty list.
  Files(machine).readFile((machine.root() / kCommandLog).string(), text);
  std::vector<RecordedCommand> commands;
  for (const auto& line : split(text, '\n')) {
    if (line.empty()) continue;
    auto fields = split(line, '\t');
    RecordedCommand command;
    command.program = decodeField(fields[0]);
    // Fields absent from a line stay empty.
    if (fields.size() > 1) command.commandLine = decodeField(fields[1]);
    for (size_t i = 2; i < fields.size(); ++i) command.argv.push_back(decodeField(fields[i]));
    commands.push_back(std::move(command));
  }
  return commands;
}

}  // namespace lv::platform
