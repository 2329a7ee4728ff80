#include "engine/uninstall_component.h"

#include "core/installer_constants.h"
#include "platform/text.h"
#include "platform/win_types.h"

namespace lv {

DUninstallComponent::DUninstallComponent(AppContext& context, int index, int count, const ComponentRecord& record,
                                         ComponentRemoval removal)
    : context_(context), index_(index), count_(count), record_(record), removal_(std::move(removal)) {}

DUninstallComponent::~DUninstallComponent() { stop(); }

int DUninstallComponent::DoModal() { return context_.ui().runProgress(*this); }

void DUninstallComponent::start(ProgressView& view, std::shared_ptr<ProgressChannel> channel) {
  view_ = &view;
  ProgressTexts texts;
  texts.caption = format(kUninstallCaptionFormat, kApplicationTitle);
  texts.bannerTitle = format(kUninstallingBannerFormat, index_, count_);
  texts.bannerName = record_.componentName;
  texts.install = kUninstallingText;
  view.setProgress(0);
  view.showTexts(texts);

  // Runs on the user-interface thread, only while the view is alive (the channel).
  std::function<void(int)> deliver = [this](int code) { handleMessage(code); };
  // The worker keeps a copy of the context: it may outlive the dialog.
  worker_.start([context = context_, channel, deliver, removal = removal_](const std::atomic<bool>& stop) {
    auto send = [&](int code) { channel->send([deliver, code] { deliver(code); }, stop); };
    send(kMsgRemovalStarted);
    // An abort before the removal began leaves the component alone.
    if (stop) return;
    if (removal(stop)) {
      send(kMsgRemoved);
      return;
    }
    // The dialog that would be aborted is gone once the flag is set.
    if (stop) return;
    context.frameworkMessageBox(kUninstallFailedMessage, win::MB_OK);
    send(kMsgRemovalFailed);
  });
}

void DUninstallComponent::handleMessage(int code) {
  switch (code) {
    case kMsgRemovalStarted:
      view_->setProgress(0);
      view_->setCreep(true);
      return;
    case kMsgRemoved:
      view_->setProgress(1000);
      view_->setCreep(false);
      view_->end(win::IDOK, 0);
      return;
    case kMsgRemovalFailed:
      view_->setProgress(0);
      view_->setCreep(false);
      view_->awaitAbort();
      return;
    default:
      return;
  }
}

void DUninstallComponent::onCreep() { view_->setProgress(view_->progress() + 1); }

int DUninstallComponent::confirmAbort() {
  logQuestion(QuestionId::AbortConfirmation, kAbortUninstallQuestion);
  const int answer =
      context_.ui().messageBox(QuestionId::AbortConfirmation, kAbortUninstallQuestion, kAbortCaption, win::MB_YESNO);
  logAnswer(QuestionId::AbortConfirmation, messageBoxAnswerName(answer));
  return answer;
}

void DUninstallComponent::stop() { worker_.stop(); }

}  // namespace lv
