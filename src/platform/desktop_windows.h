#pragma once
// Top-level windows of the machine's programs, kept in machine.db so that
// every process sees them: an uninstaller opens "Please confirm", another
// program finds it by its exact title and sends it a command (Yes is 6) or
// closes it, and the owner, polling for messages, acts on what it got.
//
// A window belongs to the process that opened it; once that process has
// ended, its windows are gone, as they are on Windows. Messages are posted:
// sendCommand and sendClose return at once, and the owner reads them in the
// order they were sent.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lv::platform {

class Machine;
class MachineDatabase;

using WindowHandle = std::int64_t;  // 0 is no window

struct DesktopWindow {
  WindowHandle handle = 0;
  int pid = 0;
  std::string title;
};

struct WindowMessage {
  unsigned message = 0;     // WM_COMMAND or WM_CLOSE
  std::uint32_t wParam = 0;  // the command id of WM_COMMAND
  bool operator==(const WindowMessage&) const = default;
};

// An object belongs to one thread; they are cheap, so make one per thread.
class DesktopWindows {
 public:
  // How often a waiting owner looks for a message.
  static constexpr std::chrono::milliseconds kPollInterval{10};

  explicit DesktopWindows(const Machine& machine);
  ~DesktopWindows();
  DesktopWindows(const DesktopWindows&) = delete;
  DesktopWindows& operator=(const DesktopWindows&) = delete;

  // CreateWindowExA of a top-level window of this process; 0 with
  // lastError() set on failure.
  WindowHandle createWindow(std::string_view title);
  // DestroyWindow; its unread messages go with it.
  bool destroyWindow(WindowHandle window);

  // EnumWindows: the windows of living processes, oldest first.
  std::vector<DesktopWindow> windows() const;
  // FindWindowA(NULL, title): the oldest window with exactly this title
  // (case and blanks count); 0 when there is none.
  WindowHandle findWindow(std::string_view title) const;

  // WM_COMMAND with the command id (IDYES 6 for a Yes button) and WM_CLOSE.
  // False with ERROR_INVALID_WINDOW_HANDLE when the window is gone.
  bool sendCommand(WindowHandle window, std::uint32_t commandId);
  bool sendClose(WindowHandle window);

  // The owner's message loop: the oldest message to `window`, waiting up to
  // `timeout` for one (a zero time-out looks once). nullopt after the
  // time-out or when the window is gone.
  std::optional<WindowMessage> waitForMessage(WindowHandle window, std::chrono::milliseconds timeout);

 private:
  MachineDatabase& database() const;
  bool post(WindowHandle window, unsigned message, std::uint32_t wParam);
  std::optional<WindowMessage> takeMessage(WindowHandle window, bool& windowExists);

  const Machine& machine_;
  mutable std::unique_ptr<MachineDatabase> database_;
};

// A window of this process for the object's lifetime, as a dialog is for
// the time it runs: opened by the constructor, destroyed by the destructor.
class OwnWindow {
 public:
  OwnWindow(DesktopWindows& windows, std::string_view title)
      : windows_(windows), handle_(windows.createWindow(title)) {}
  ~OwnWindow() {
    if (handle_) windows_.destroyWindow(handle_);
  }
  OwnWindow(const OwnWindow&) = delete;
  OwnWindow& operator=(const OwnWindow&) = delete;

  WindowHandle handle() const { return handle_; }
  // What someone did to it: nullopt when nobody did anything in time.
  std::optional<WindowMessage> waitForMessage(std::chrono::milliseconds timeout) {
    return handle_ ? windows_.waitForMessage(handle_, timeout) : std::nullopt;
  }

 private:
  DesktopWindows& windows_;
  WindowHandle handle_;
};

}  // namespace lv::platform
