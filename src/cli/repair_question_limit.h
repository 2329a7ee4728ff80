#pragma once
// A user interface that lets the repair question be asked only so many
// times. A repair that fails leaves the component broken and the question
// comes back; answered by --yes, it would come back forever. Everything else
// goes to the user interface it wraps.
#include <memory>

#include "core/user_interface.h"

namespace lv::cli {

class RepairQuestionLimit : public UserInterface {
 public:
  static constexpr int kMaxRounds = 3;

  explicit RepairQuestionLimit(std::shared_ptr<UserInterface> inner) : inner_(std::move(inner)) {}

  int messageBox(QuestionId id, std::string_view text, std::string_view caption, unsigned style) override;
  DownloadFailureChoice askDownloadFailure(QuestionId id, std::string_view text) override {
    return inner_->askDownloadFailure(id, text);
  }
  bool askCredentials(QuestionId id, std::string_view server, std::string& user, std::string& password) override {
    return inner_->askCredentials(id, server, user, password);
  }
  int runProgress(ProgressSession& session) override { return inner_->runProgress(session); }
  std::unique_ptr<WaitNotice> showPleaseWait() override { return inner_->showPleaseWait(); }
  std::optional<std::string> browseForFolder(std::string_view title) override {
    return inner_->browseForFolder(title);
  }

 private:
  std::shared_ptr<UserInterface> inner_;
  int rounds_ = 0;
};

}  // namespace lv::cli
