#pragma once
// The uninstall dialog's logic: removes one component on a worker while the
// bar creeps, closes by itself when the removal succeeded and otherwise
// stays until the user aborts. The worker reports with the messages 102,
// 104 and 105 of the download-and-install dialog's protocol. The removal
// itself is handed in by the record actions, which know how each component
// goes.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "core/app_context.h"
#include "core/progress_session.h"
#include "components/component_record.h"
#include "platform/worker_thread.h"

namespace lv {

inline constexpr int kMsgRemovalStarted = 102;
inline constexpr int kMsgRemoved = 104;
inline constexpr int kMsgRemovalFailed = 105;

// Runs on the worker thread and may outlive the dialog (see WorkerThread), so
// it must own everything it uses. True when the component was removed; the
// flag tells it that the dialog is being torn down.
using ComponentRemoval = std::function<bool(const std::atomic<bool>& stop)>;

class DUninstallComponent : public ProgressSession {
 public:
  DUninstallComponent(AppContext& context, int index, int count, const ComponentRecord& record,
                      ComponentRemoval removal);
  ~DUninstallComponent() override;

  // DoModal through the user-interface port: IDOK when the removal
  // succeeded, IDCANCEL when the user aborted.
  int DoModal();

  // ProgressSession
  void start(ProgressView& view, std::shared_ptr<ProgressChannel> channel) override;
  void onCreep() override;
  int confirmAbort() override;
  void stop() override;
  bool hasStatusLines() const override { return false; }

  // A message of the worker, on the user-interface thread.
  void handleMessage(int code);

 private:
  AppContext& context_;
  int index_;
  int count_;
  ComponentRecord record_;
  ComponentRemoval removal_;
  ProgressView* view_ = nullptr;
  platform::WorkerThread worker_;
};

inline constexpr const char* kUninstallCaptionFormat = "%s - Uninstall Components";
inline constexpr const char* kUninstallingBannerFormat = "Uninstalling component %d of %d";
inline constexpr const char* kUninstallingText = "Uninstalling... Please wait...";
inline constexpr const char* kUninstallFailedMessage =
    "Unable to uninstall the product. Please click on the 'Abort' button to cancel the operation.";
inline constexpr const char* kAbortUninstallQuestion = "Do you want to abort uninstallation of the selected components?";

}  // namespace lv
