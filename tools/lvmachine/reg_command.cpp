// lvmachine reg: query, add and delete like reg.exe, on the machine's registry.
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>

#include "lvmachine_commands.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace lvmachine {

namespace {

using lv::platform::Hive;
using lv::platform::Registry;
using lv::platform::RegistryValue;
namespace win = lv::win;

// Messages in reg.exe's wording for a missing key or value and for success.
constexpr const char* kNotFound = "ERROR: The system was unable to find the specified registry key or value.";
constexpr const char* kDone = "The operation completed successfully.";

// Parsed form of a reg command line: hive and key path, the echoed key text, and the optional
// name, type and data; an empty name means the default value.
struct RegOptions {
  Hive hive = Hive::LocalMachine;
  std::string key;
  std::string keyText;              // as reg.exe echoes it: full hive name and the key
  std::optional<std::string> name;  // /v NAME, or "" for /ve
  std::optional<std::uint32_t> type;
  std::optional<std::string> data;
  bool force = false;
};

// The only types accepted for /t; typeName shows any other type as REG_NONE.
const struct {
  const char* name;
  std::uint32_t type;
} kTypes[] = {{"REG_SZ", win::REG_SZ}, {"REG_EXPAND_SZ", win::REG_EXPAND_SZ}, {"REG_DWORD", win::REG_DWORD}};

const char* typeName(std::uint32_t type) {
  for (const auto& t : kTypes) {
    if (t.type == type) return t.name;
  }
  return "REG_NONE";
}

// Parses KEY and the options after it; `allowed` lists the option letters
// the operation takes ("v", "t", "d", "f"; /ve comes with "v").
RegOptions parseOptions(const std::vector<std::string>& args, std::string_view allowed) {
  if (args.size() < 2) throw ToolError("reg " + args[0] + " needs a KEY");
  RegOptions o;
  auto path = lv::platform::parseRegistryPath(args[1]);
  if (!path) throw ToolError("invalid key " + args[1] + ": it must start with HKLM or HKCU");
  o.hive = path->first;
  o.key = path->second;
  // keyText is the hive's full name followed by a backslash and the key, or just the hive name
  // when the key is empty.
  o.keyText = std::string(lv::platform::hiveName(o.hive)) + (o.key.empty() ? "" : "\\" + o.key);

  for (size_t i = 2; i < args.size(); ++i) {
    // Options match case-insensitively; the letter after the slash is checked against allowed, so
    // /ve passes wherever v is allowed and /t is refused by query and delete.
    const std::string option = lv::toLower(args[i]);
    const bool takesValue = option == "/v" || option == "/t" || option == "/d";
    const std::string letter = option.size() >= 2 && option[0] == '/' ? option.substr(1, 1) : "";
    const bool known = takesValue || option == "/ve" || option == "/f";
    if (!known || allowed.find(letter) == std::string_view::npos) throw ToolError("invalid option " + args[i]);
    if (takesValue && i + 1 >= args.size()) throw ToolError("option " + args[i] + " needs a value");
    // /v and /ve both set the name, so only one of them may appear, and only once.
    if ((option == "/v" || option == "/ve") && o.name) throw ToolError("give one of /v and /ve");
    if (option == "/v") {
      o.name = args[++i];
    } else if (option == "/ve") {
      o.name = "";
    } else if (option == "/t") {
      const std::string& t = args[++i];
      // The type name is matched, ignoring case, against the three supported types.
      for (const auto& entry : kTypes) {
        if (lv::equalsIgnoreCase(t, entry.name)) o.type = entry.type;
      }
      if (!o.type) throw ToolError("unsupported type " + t + " (REG_SZ, REG_EXPAND_SZ or REG_DWORD)");
    } else if (option == "/d") {
      o.data = args[++i];
    } else {
      o.force = true;
    }
  }
  return o;
}

std::uint32_t parseDword(const std::string& text) {
  // Hex takes at most 8 digits after 0x and decimal at most 10, so the 64-bit sum cannot overflow
  // before the final range check; e.g. 0x1F gives 31, while 4294967296 passes the length check and
  // fails the range check.
  const bool hex = lv::startsWithIgnoreCase(text, "0x");
  const std::string digits = hex ? text.substr(2) : text;
  if (digits.empty() || digits.size() > (hex ? 8u : 10u)) throw ToolError("invalid REG_DWORD data " + text);
  unsigned long long v = 0;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (hex && lv::asciiLower(c) >= 'a' && lv::asciiLower(c) <= 'f') {
      d = lv::asciiLower(c) - 'a' + 10;
    } else {
      throw ToolError("invalid REG_DWORD data " + text);
    }
    v = v * (hex ? 16 : 10) + static_cast<unsigned>(d);
  }
  if (v > 0xFFFFFFFFull) throw ToolError("invalid REG_DWORD data " + text);
  return static_cast<std::uint32_t>(v);
}

void printValue(std::ostream& out, const std::string& name, const RegistryValue& value) {
  std::string data = value.text;
  // Numbers print in hex, e.g. 31 as 0x1f; the empty name prints as (Default).
  if (!value.isString()) data = lv::format("0x%x", value.number);
  out << "    " << (name.empty() ? "(Default)" : name) << "    " << typeName(value.type) << "    " << data << "\n";
}

int query(CommandContext& context, Registry& registry) {
  RegOptions o = parseOptions(context.args, "v");
  auto& out = context.out;
  // With a name only that value is shown; otherwise every value of the key is listed, then a blank
  // line, then each subkey as a full path.
  if (o.name) {
    auto value = registry.queryValue(o.hive, o.key, *o.name);
    if (!value) throw ToolError(kNotFound);
    out << "\n" << o.keyText << "\n";
    printValue(out, *o.name, *value);
    out << "\n";
    return 0;
  }
  if (!registry.keyExists(o.hive, o.key)) throw ToolError(kNotFound);
  out << "\n" << o.keyText << "\n";
  for (const auto& name : registry.valueNames(o.hive, o.key)) {
    if (auto value = registry.queryValue(o.hive, o.key, name)) printValue(out, name, *value);
  }
  out << "\n";
  for (const auto& sub : registry.subkeyNames(o.hive, o.key)) out << o.keyText << "\\" << sub << "\n";
  return 0;
}

// Turns any non-success Windows code into a ToolError naming the step and the code.
void check(std::uint32_t code, const std::string& what) {
  if (code != win::ERROR_SUCCESS) throw ToolError(lv::format("ERROR: %s failed (Windows error %u)", what, code));
}

int add(CommandContext& context, Registry& registry) {
  RegOptions o = parseOptions(context.args, "vtdf");
  // Like reg.exe, /t or /d without a name sets the default value.
  if (!o.name && (o.type || o.data)) o.name = "";
  // With no name, type or data, add only creates the key.
  if (!o.name) {
    check(registry.createKey(o.hive, o.key), "creating the key");
  } else {
    // A name without /t is stored as REG_SZ, and a REG_DWORD without /d stores 0, so /t REG_DWORD
    // alone stores zero.
    const std::uint32_t type = o.type.value_or(win::REG_SZ);
    const std::string data = o.data.value_or(type == win::REG_DWORD ? "0" : "");
    RegistryValue value{type, {}, 0};
    if (type == win::REG_DWORD) {
      value.number = parseDword(data);
    } else {
      value.text = data;
    }
    // reg.exe would ask before overwriting; lvmachine never asks.
    if (!o.force && registry.queryValue(o.hive, o.key, *o.name)) {
      throw ToolError("ERROR: the value exists; add /f to overwrite it");
    }
    check(registry.setValue(o.hive, o.key, *o.name, value), "setting the value");
  }
  context.out << kDone << "\n";
  return 0;
}

int remove(CommandContext& context, Registry& registry) {
  RegOptions o = parseOptions(context.args, "vf");
  // reg.exe asks before deleting; lvmachine never asks, so /f must be given.
  if (!o.force) throw ToolError("ERROR: deleting needs /f (lvmachine does not ask)");
  // With a name one value is deleted; without one the whole key goes.
  const std::uint32_t code = o.name ? registry.deleteValue(o.hive, o.key, *o.name) : registry.deleteKey(o.hive, o.key);
  // A missing key or value gives reg.exe's not-found text instead of a numbered error.
  if (code == win::ERROR_FILE_NOT_FOUND) throw ToolError(kNotFound);
  check(code, "deleting");
  context.out << kDone << "\n";
  return 0;
}

}  // namespace

int runReg(CommandContext& context) {
  if (context.args.empty()) throw ToolError("reg needs query, add or delete");
  Registry registry(context.machine);
  const std::string& op = context.args[0];
  // Operation words ignore case, and delete runs remove.
  if (lv::equalsIgnoreCase(op, "query")) return query(context, registry);
  if (lv::equalsIgnoreCase(op, "add")) return add(context, registry);
  if (lv::equalsIgnoreCase(op, "delete")) return remove(context, registry);
  throw ToolError("unknown reg operation " + op + " (query, add or delete)");
}

}  // namespace lvmachine
