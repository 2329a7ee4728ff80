#include "platform/staging_folder.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/last_error.h"
#include "platform/win_types.h"

namespace fs = std::filesystem;

namespace lv::platform {

namespace {

std::atomic<unsigned> stagingCount{0};

// "/a/b/" and "/a/b" name the same folder; its name is then "b".
std::string withoutTrailingSeparators(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool makeFolder(const fs::path& folder) { return ::mkdir(folder.c_str(), 0755) == 0 || failWithErrno(errno); }

constexpr std::string_view kMark = ".unzip-";

// Staging folders (and their ".replaced" partners) that a killed unpack left
// in `folder`, named `prefix` + ".unzip-PID-N": removed once no process of
// that id runs. A process that took the id over keeps them until it ends.
void removeLeftovers(const fs::path& folder, const std::string& prefix) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() + kMark.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(prefix.size(), kMark.size(), kMark) != 0) {
      continue;
    }
    const char* digits = name.c_str() + prefix.size() + kMark.size();
    char* after = nullptr;
    const long pid = std::strtol(digits, &after, 10);
    if (after == digits || *after != '-' || pid <= 0 || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) fs::remove_all(it->path(), ignored);
  }
}

// One staged folder or file and the place it goes to.
struct Placement {
  fs::path staged;
  fs::path target;
  std::string shown;  // the target as the destination's path
  bool folder = false;
};

// What the move has done so far, to be undone in reverse.
struct Done {
  fs::path target;
  fs::path backup;  // a second name of the file it replaced
  bool madeFolder = false;
  bool madeFile = false;
};

}  // namespace

StagingFolder::StagingFolder(Files& files, std::string_view destination) : files_(files), destination_(destination) {
  const fs::path host = withoutTrailingSeparators(files.hostPath(destination).string());
  struct stat target;
  if (::stat(host.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) {
    setLastError(win::ERROR_PATH_NOT_FOUND);
    return;
  }
  const std::string unique = std::string(kMark) + std::to_string(::getpid()) + "-" + std::to_string(stagingCount++);
  removeLeftovers(host, "");
  // Beside the destination, so that a half-unpacked archive never shows in
  // it; a rename only moves within one file system.
  const fs::path parent = host.parent_path();
  struct stat above;
  if (host.has_parent_path() && parent != host && ::stat(parent.c_str(), &above) == 0 &&
      above.st_dev == target.st_dev) {
    removeLeftovers(parent, "." + host.filename().string());
    const fs::path beside = parent / ("." + host.filename().string() + unique);
    if (makeFolder(beside)) {
      path_ = beside.string();
      return;
    }
  }
  const fs::path inside = host / unique;
  if (makeFolder(inside)) path_ = inside.string();
}

StagingFolder::~StagingFolder() {
  if (path_.empty()) return;
  std::error_code ec;
  // Neither folder holds links of an archive; remove_all would remove a link
  // itself and never what it points to.
  fs::remove_all(path_, ec);
  fs::remove_all(path_ + ".replaced", ec);
}

bool StagingFolder::commit(std::string& blocked) {
  blocked.clear();
  if (path_.empty()) return false;
  std::vector<Placement> placements;
  std::error_code ec;
  // Folders come before what they hold.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path relative = it->path().lexically_relative(path_);
    std::string shown = destination_;
    if (!shown.empty() && shown.back() != '\\' && shown.back() != '/') shown += '\\';
    for (auto part = relative.begin(); part != relative.end(); ++part) {
      shown += (part == relative.begin() ? "" : "\\") + part->string();
    }
    const auto status = it->symlink_status(ec);
    if (ec || fs::is_symlink(status)) {
      blocked = shown;
      return false;
    }
    placements.push_back({it->path(), files_.hostPath(shown), shown, fs::is_directory(status)});
  }
  if (ec) return failWithErrno(ec.value());

  for (const Placement& p : placements) {
    struct stat st;
    if (::lstat(p.target.c_str(), &st) != 0) continue;
    const bool inTheWay = p.folder ? !S_ISDIR(st.st_mode)
                                   : S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && Files::isReadOnlyHost(p.target));
    if (inTheWay) {
      blocked = p.shown;
      setLastError(win::ERROR_ACCESS_DENIED);
      return false;
    }
  }

  std::vector<Done> done;
  done.reserve(placements.size());
  const fs::path backups = path_ + ".replaced";
  bool backupsMade = false;
  std::size_t backupCount = 0;
  const auto undo = [&] {
    const std::uint32_t error = lastError();
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
      if (it->madeFolder) {
        ::rmdir(it->target.c_str());
      } else if (!it->backup.empty()) {
        ::rename(it->backup.c_str(), it->target.c_str());
      } else if (it->madeFile) {
        ::unlink(it->target.c_str());
      }
    }
    setLastError(error);
  };
  for (const Placement& p : placements) {
    struct stat st;
    const bool exists = ::lstat(p.target.c_str(), &st) == 0;
    if (p.folder) {
      if (exists) continue;
      if (!makeFolder(p.target)) {
        blocked = p.shown;
        undo();
        return false;
      }
      done.push_back({p.target, {}, true, false});
      continue;
    }
    // A file replaced without a second name cannot be put back; the new one
    // then stays rather than neither.
    Done step{p.target, {}, false, !exists};
    // A second name for the file being replaced keeps it for an undo, while
    // the rename below still swaps the two in one step.
    if (exists) {
      if (!backupsMade) backupsMade = makeFolder(backups);
      const fs::path backup = backups / std::to_string(backupCount++);
      if (backupsMade && ::link(p.target.c_str(), backup.c_str()) == 0) step.backup = backup;
    }
    if (::rename(p.staged.c_str(), p.target.c_str()) != 0) {
      failWithErrno(errno);
      blocked = p.shown;
      if (!step.backup.empty()) ::unlink(step.backup.c_str());
      undo();
      return false;
    }
    done.push_back(std::move(step));
  }
  return true;
}

}  // namespace lv::platform
