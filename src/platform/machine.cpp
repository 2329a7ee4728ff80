#include "platform/machine.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "platform/ini_file.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace lv::platform {

namespace {

bool existsExactly(const fs::path& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// Finds `name` in `folder` ignoring case; empty when there is no such entry.
std::string findIgnoringCase(const fs::path& folder, const std::string& name) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* e = ::readdir(d)) {
    if (equalsIgnoreCase(e->d_name, name)) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

}  // namespace

fs::path mapWindowsPath(const fs::path& machineRoot, std::string_view path, bool resolveCase) {
  if (path.empty()) return {};
  fs::path base;
  std::string_view rest = path;
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    base = machineRoot / (std::string("drive_") + asciiLower(path[0]));
    rest = path.substr(2);
  } else if (path[0] == '/') {
    base = "/";
    rest = path.substr(1);
  } else if (path[0] == '\\') {
    // A rooted path without a drive is on the system drive.
    base = machineRoot / "drive_c";
    rest = path.substr(1);
  } else {
    base = fs::current_path();
  }

  // Split on both separators and fold "." and ".." lexically, never above base.
  std::vector<std::string> parts;
  std::string piece;
  auto flush = [&] {
    if (piece.empty() || piece == ".") {
    } else if (piece == "..") {
      if (!parts.empty()) parts.pop_back();
    } else {
      parts.push_back(piece);
    }
    piece.clear();
  };
  for (char c : rest) {
    if (c == '\\' || c == '/') {
      flush();
    } else {
      piece += c;
    }
  }
  flush();

  fs::path out = base;
  if (!resolveCase) {
    for (const auto& p : parts) out /= p;
    return out;
  }
  fs::path whole = base;
  for (const auto& p : parts) whole /= p;
  if (existsExactly(whole)) return whole;

  bool lookup = true;
  for (const auto& p : parts) {
    if (lookup && !existsExactly(out / p)) {
      std::string other = findIgnoringCase(out, p);
      if (!other.empty()) {
        out /= other;
        continue;
      }
      lookup = false;  // below a missing level nothing can exist
    }
    out /= p;
  }
  return out;
}

Machine::Machine(fs::path root) : root_(std::move(root)) {}

namespace {

template <typename Lookup>
fs::path defaultLocationIn(Lookup variable) {
  if (const std::string m = variable(Machine::kMachineVariable); !m.empty()) return m;
  if (const std::string x = variable("XDG_DATA_HOME"); !x.empty()) return fs::path(x) / "lumivant" / "machine";
  const std::string home = variable("HOME");
  return fs::path(home.empty() ? "/tmp" : home) / ".local" / "share" / "lumivant" / "machine";
}

}  // namespace

fs::path Machine::defaultLocation() {
  return defaultLocationIn([](const char* name) {
    const char* v = std::getenv(name);
    return std::string(v ? v : "");
  });
}

fs::path Machine::defaultLocation(const std::vector<std::string>& environment) {
  return defaultLocationIn([&](const char* name) {
    const std::string prefix = std::string(name) + "=";
    for (const std::string& entry : environment) {
      if (entry.starts_with(prefix)) return entry.substr(prefix.size());
    }
    return std::string();
  });
}

fs::path Machine::hostPath(std::string_view path) const { return mapWindowsPath(root_, path); }

bool Machine::holds(std::string_view path) const {
  if (path.empty()) return false;
  fs::path root = root_.lexically_normal();
  if (!root.has_filename()) root = root.parent_path();
  const fs::path host = mapWindowsPath(root_, path, false).lexically_normal();
  const auto [rootEnd, hostAt] = std::mismatch(root.begin(), root.end(), host.begin(), host.end());
  return rootEnd == root.end();
}

std::string Machine::iniValue(std::string_view section, std::string_view key) const {
  return IniDocument::load(iniPath()).value(section, key).value_or("");
}

std::optional<std::string> Machine::environmentVariable(std::string_view name) const {
  if (const char* real = std::getenv(std::string(name).c_str())) {
    if (!*real) return std::nullopt;
    return std::string(real);
  }
  auto v = IniDocument::load(iniPath()).value("Environment", name);
  if (!v || v->empty()) return std::nullopt;
  return v;
}

std::string Machine::expandEnvironmentStrings(std::string_view text) const {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    auto open = text.find('%', i);
    if (open == std::string_view::npos) break;
    auto close = text.find('%', open + 1);
    if (close == std::string_view::npos) break;
    out.append(text.substr(i, open - i));
    auto value = environmentVariable(text.substr(open + 1, close - open - 1));
    if (value) {
      out += *value;
    } else {
      out.append(text.substr(open, close - open + 1));
    }
    i = close + 1;
  }
  out.append(text.substr(i));
  return out;
}

std::string Machine::userName() const { return iniValue("Machine", "UserName"); }

std::string Machine::shellFolder(int csidl) const { return iniValue("ShellFolders", std::to_string(csidl)); }

std::string Machine::systemDirectory() const {
  std::string root = environmentVariable("SystemRoot").value_or("C:\\Windows");
  return root + "\\system32";
}

}  // namespace lv::platform
