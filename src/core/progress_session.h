#pragma once
// A modal progress dialog (download-and-install, uninstall) split into its
// logic, the session, and its showing, the view. The session owns a worker
// that reports to the user-interface thread through a channel, the way the
// worker of a dialog sends it synchronous window messages. The wizard shows
// a session in a Qt dialog; the command line and tests run it headless.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace lv {

struct ProgressTexts {
  std::string caption;      // window title
  std::string bannerTitle;  // "Installing component 2 of 5"
  std::string bannerName;   // the component's name
  std::string status;       // control 1004 (1103 alone for the uninstall dialog)
  std::string size;         // control 1005
  std::string install;      // control 1103
};

// What the session changes on screen; called on the user-interface thread.
class ProgressView {
 public:
  virtual ~ProgressView() = default;
  virtual void showTexts(const ProgressTexts& texts) = 0;
  virtual void setProgress(int position) = 0;  // 0 to 1000
  virtual int progress() const = 0;
  // The creep timer: while on, the view calls ProgressSession::onCreep every 750 ms.
  virtual void setCreep(bool on) = 0;
  // Ends the dialog with IDOK or IDCANCEL once the final texts had `pauseMs` to be seen.
  virtual void end(int result, int pauseMs) = 0;
  // Nothing is left to do but wait for the user's Abort (a failed removal).
  // A window waits for the button; a run without one ends as if it was
  // pressed and confirmed.
  virtual void awaitAbort() {}
};

// A worker's synchronous call onto the user-interface thread. False when the
// dialog is gone or `stop` was set before the call ran.
class ProgressChannel {
 public:
  virtual ~ProgressChannel() = default;
  virtual bool send(std::function<void()> call, const std::atomic<bool>& stop) = 0;
  // Runs `call` on the user-interface thread later, after the calls sent or
  // posted before it, without waiting; dropped when the dialog is gone.
  virtual void post(std::function<void()> call) = 0;
};

// Progress reaches the screen at most this often; a worker never waits for it.
inline constexpr int kProgressIntervalMs = 100;

class ProgressSession {
 public:
  virtual ~ProgressSession() = default;
  // Dialog initialisation: first texts, then the worker. The view and the
  // channel outlive every call the worker makes through the channel.
  virtual void start(ProgressView& view, std::shared_ptr<ProgressChannel> channel) = 0;
  virtual void onCreep() = 0;
  // The Abort button's question (caption "Confirmation", Yes and No); the
  // answer, IDYES or IDNO.
  virtual int confirmAbort() = 0;
  // Stops the worker: sets its abort flag and waits at most 5000 ms.
  virtual void stop() = 0;
  // The download-and-install dialog shows three lines; the uninstall dialog one.
  virtual bool hasStatusLines() const { return true; }
};

inline constexpr const char* kAbortCaption = "Confirmation";
inline constexpr int kCreepIntervalMs = 750;

}  // namespace lv
