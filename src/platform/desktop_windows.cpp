/*
 * Keeps windows and their queued messages as rows of the desktop_windows and window_messages
 * tables in the machine database, so every process of the machine sees the same set. Each
 * operation runs inside one database transaction, Write mode for changes and Read mode for
 * lookups. A row counts as a window only while processIsRunning accepts its pid and recorded start
 * time; readers filter other rows out and createWindow deletes them. post() appends messages and
 * takeMessage() removes the oldest one, which waitForMessage() calls in a poll loop.
 */
#include "platform/desktop_windows.h"

#include <unistd.h>

#include <thread>

#include "platform/last_error.h"
#include "platform/machine.h"
#include "platform/machine_database.h"
#include "platform/processes.h"
#include "platform/win_types.h"

namespace lv::platform {

namespace {

using Mode = MachineDatabase::Mode;

struct WindowRow {
  DesktopWindow window;
  std::int64_t started = 0;
};

bool ownerAlive(const WindowRow& row) { return processIsRunning(row.window.pid, row.started); }

constexpr const char* kAllWindows = "SELECT handle, pid, started, title FROM desktop_windows ORDER BY handle";
constexpr const char* kWindowsTitled =
    "SELECT handle, pid, started, title FROM desktop_windows WHERE title = ? ORDER BY handle";
constexpr const char* kWindowByHandle = "SELECT handle, pid, started, title FROM desktop_windows WHERE handle = ?";

WindowRow rowOf(const MachineDatabase::Statement& s) {
  // Columns by index: handle 0, pid 1, started 2, title 3, as the SELECT statements above list
  // them.
  return {{s.integer(0), static_cast<int>(s.integer(1)), s.text(3)}, s.integer(2)};
}

// Inside a transaction: the windows of a prepared query, with or without
// the owners that ended, oldest first.
std::vector<WindowRow> windowRows(MachineDatabase::Statement s, bool alive) {
  std::vector<WindowRow> rows;
  while (s.step()) {
    WindowRow row = rowOf(s);
    // With alive false this collects the rows of ended owners, which createWindow deletes.
    if (ownerAlive(row) == alive) rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

DesktopWindows::DesktopWindows(const Machine& machine) : machine_(machine) {}

DesktopWindows::~DesktopWindows() = default;

MachineDatabase& DesktopWindows::database() const {
  // Opened on first use and mutable so const lookups can open it too; the transaction lambdas use
  // database_ directly because database() has already created it.
  if (!database_) database_ = std::make_unique<MachineDatabase>(machine_);
  return *database_;
}

WindowHandle DesktopWindows::createWindow(std::string_view title) {
  const int pid = static_cast<int>(::getpid());
  // The start time is stored with the pid for later liveness checks; when it cannot be read no
  // window is made and ERROR_GEN_FAILURE is set.
  const auto started = processStartTime(pid);
  if (!started) {
    setLastError(win::ERROR_GEN_FAILURE);
    return 0;
  }
  WindowHandle handle = 0;
  std::uint32_t code = database().transaction(Mode::Write, [&] {
    // Windows of processes that ended are cleared away here, where a write
    // happens anyway; until then readers pass over them.
    for (const auto& row : windowRows(database_->prepare(kAllWindows), false)) {
      database_->prepare("DELETE FROM desktop_windows WHERE handle = ?").bind(1, row.window.handle).run();
    }
    database_->prepare("INSERT INTO desktop_windows(pid, started, title) VALUES (?, ?, ?)")
        .bind(1, pid)
        .bind(2, static_cast<std::int64_t>(*started))
        .bind(3, title)
        .run();
    // The new row's id becomes the window handle.
    handle = database_->lastInsertId();
    return win::ERROR_SUCCESS;
  });
  if (code != win::ERROR_SUCCESS) {
    setLastError(code);
    return 0;
  }
  return handle;
}

bool DesktopWindows::destroyWindow(WindowHandle window) {
  bool existed = false;
  std::uint32_t code = database().transaction(Mode::Write, [&] {
    database_->prepare("DELETE FROM desktop_windows WHERE handle = ?").bind(1, window).run();
    // No deleted row means the handle named no window: ERROR_INVALID_WINDOW_HANDLE, unless the
    // transaction itself failed.
    existed = database_->changes() > 0;
    return win::ERROR_SUCCESS;
  });
  if (code != win::ERROR_SUCCESS || !existed) {
    setLastError(code != win::ERROR_SUCCESS ? code : win::ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  return true;
}

std::vector<DesktopWindow> DesktopWindows::windows() const {
  std::vector<DesktopWindow> out;
  // The transaction's result is not checked; out holds whatever rows were read.
  database().transaction(Mode::Read, [&] {
    for (auto& row : windowRows(database_->prepare(kAllWindows), true)) out.push_back(std::move(row.window));
    return win::ERROR_SUCCESS;
  });
  return out;
}

WindowHandle DesktopWindows::findWindow(std::string_view title) const {
  WindowHandle found = 0;
  database().transaction(Mode::Read, [&] {
    auto query = database_->prepare(kWindowsTitled);
    query.bind(1, title);
    auto rows = windowRows(std::move(query), true);
    // Rows come in handle order, so the first is the lowest handle with this title; found stays 0
    // when none matches.
    if (!rows.empty()) found = rows.front().window.handle;
    return win::ERROR_SUCCESS;
  });
  return found;
}

bool DesktopWindows::post(WindowHandle window, unsigned message, std::uint32_t wParam) {
  std::uint32_t code = database().transaction(Mode::Write, [&] {
    auto query = database_->prepare(kWindowByHandle);
    query.bind(1, window);
    // The check and the insert share one Write transaction; a window whose owner has ended counts
    // as gone here.
    if (windowRows(std::move(query), true).empty()) return win::ERROR_INVALID_WINDOW_HANDLE;
    database_->prepare("INSERT INTO window_messages(window, message, wparam) VALUES (?, ?, ?)")
        .bind(1, window)
        .bind(2, static_cast<std::int64_t>(message))
        .bind(3, static_cast<std::int64_t>(wParam))
        .run();
    return win::ERROR_SUCCESS;
  });
  if (code != win::ERROR_SUCCESS) {
    setLastError(code);
    return false;
  }
  return true;
}

bool DesktopWindows::sendCommand(WindowHandle window, std::uint32_t commandId) {
  return post(window, win::WM_COMMAND, commandId);
}

bool DesktopWindows::sendClose(WindowHandle window) { return post(window, win::WM_CLOSE, 0); }

std::optional<WindowMessage> DesktopWindows::takeMessage(WindowHandle window, bool& windowExists) {
  std::optional<WindowMessage> message;
  windowExists = false;
  // A Write transaction, since a found message is deleted as it is taken.
  database().transaction(Mode::Write, [&] {
    {
      auto s = database_->prepare("SELECT 1 FROM desktop_windows WHERE handle = ?");
      s.bind(1, window);
      // Only the row is checked here, not whether its owner still runs.
      windowExists = s.step();
    }
    if (!windowExists) return win::ERROR_SUCCESS;
    std::int64_t id = 0;
    {
      auto s = database_->prepare("SELECT id, message, wparam FROM window_messages WHERE window = ? ORDER BY id LIMIT 1");
      s.bind(1, window);
      if (!s.step()) return win::ERROR_SUCCESS;
      id = s.integer(0);
      message = WindowMessage{static_cast<unsigned>(s.integer(1)), static_cast<std::uint32_t>(s.integer(2))};
    }
    // Deleting the taken message means each message is returned once.
    database_->prepare("DELETE FROM window_messages WHERE id = ?").bind(1, id).run();
    return win::ERROR_SUCCESS;
  });
  return message;
}

std::optional<WindowMessage> DesktopWindows::waitForMessage(WindowHandle window, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    bool exists = false;
    if (auto message = takeMessage(window, exists)) return message;
    // Stops as soon as the window is gone, even with time left; otherwise it sleeps kPollInterval
    // between looks until the deadline passes.
    if (!exists || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(kPollInterval);
  }
}

}  // namespace lv::platform
