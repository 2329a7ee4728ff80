#include "platform/machine.h"

#include <dirent.h>
#include <sys/stat.h>

#include <time.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>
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

// Folder listings by folded name, so that a lookup of a new name does not
// read its whole folder each time (extracting thousands of files into one
// folder would be quadratic). A listing stands while its folder's inode and
// change time do. Change times have a coarse clock: a change made in the
// same tick as the one before it does not move the time, so a listing read
// within a tick of its folder's last change is read again at its next use.
// Our own creations are added to the listing as they happen (they would
// always be that recent); a name another process adds to the same folder in
// that same moment goes unseen until the folder changes again, and a lookup
// then at worst misses another spelling of that one name.
class FolderListings {
 public:
  std::string find(const fs::path& folder, const std::string& name) {
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    const std::string key = foldCase(name);
    std::lock_guard lock(mutex_);
    Listing* listing = current(folder, st);
    if (!listing) listing = read(folder, st);
    if (!listing) return {};
    auto it = listing->names.find(key);
    if (it == listing->names.end()) return {};
    // A name removed since the listing was read (removals are not noted).
    if (!existsExactly(folder / it->second)) {
      listings_.erase(folder.native());
      return {};
    }
    return it->second;
  }

  void noteCreated(const fs::path& folder, const std::string& name) {
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0) return;
    std::lock_guard lock(mutex_);
    auto it = listings_.find(folder.native());
    if (it == listings_.end()) return;
    it->second.names.emplace(foldCase(name), name);
    it->second.inode = st.st_ino;
    it->second.changed = st.st_mtim;
    it->second.recent = false;
  }

 private:
  struct Listing {
    ino_t inode = 0;
    timespec changed{};
    bool recent = false;  // read within a tick of the folder's last change
    std::unordered_map<std::string, std::string> names;
  };
  static constexpr std::size_t kMaxFolders = 64;
  static constexpr long long kTickNs = 50'000'000;  // well above any file system's time step

  Listing* current(const fs::path& folder, const struct stat& st) {
    auto it = listings_.find(folder.native());
    if (it == listings_.end()) return nullptr;
    const Listing& l = it->second;
    if (l.recent || l.inode != st.st_ino || l.changed.tv_sec != st.st_mtim.tv_sec ||
        l.changed.tv_nsec != st.st_mtim.tv_nsec) {
      return nullptr;
    }
    return &it->second;
  }

  Listing* read(const fs::path& folder, const struct stat& st) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    DIR* d = ::opendir(folder.c_str());
    if (!d) return nullptr;
    Listing listing;
    listing.inode = st.st_ino;
    listing.changed = st.st_mtim;
    const long long age = (now.tv_sec - st.st_mtim.tv_sec) * 1'000'000'000LL + (now.tv_nsec - st.st_mtim.tv_nsec);
    listing.recent = age < kTickNs;
    while (dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") listing.names.emplace(foldCase(n), n);
    }
    ::closedir(d);
    if (listings_.size() >= kMaxFolders) listings_.clear();
    return &(listings_[folder.native()] = std::move(listing));
  }

  std::mutex mutex_;
  std::unordered_map<std::string, Listing> listings_;
};

FolderListings& folderListings() {
  static FolderListings listings;
  return listings;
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
      std::string other = folderListings().find(out, p);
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

void noteCreatedEntry(const fs::path& host) { folderListings().noteCreated(host.parent_path(), host.filename()); }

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
