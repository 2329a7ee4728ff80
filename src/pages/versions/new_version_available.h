#pragma once
// DNewVersionAvailable: the release notes of a newer installer with the
// current and the new version, and the choice to download it or not.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "versions/installer_upgrade_info.h"

class QLabel;

namespace lv {

class DDynamicHyperlinkNewVersionAvailable;
class RichTextView;

class DNewVersionAvailable : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 170;
  static constexpr int kReleaseNotesId = 1135;
  static constexpr int kCurrentVersionId = 1161;
  static constexpr int kNewVersionId = 1162;
  static constexpr const char* kCaption = "New Installer Version Available";
  static constexpr const char* kDownloadCaption = "Download";
  static constexpr const char* kIgnoreCaption = "Ignore";

  // `releaseNotesPath` is a host path of the machine.
  DNewVersionAvailable(std::string releaseNotesPath, const std::string& currentVersionName,
                       const std::string& latestVersionName, QWidget* parent = nullptr);

  // Modal run: true when Download was chosen. Without its release notes the
  // dialog ends at once, as Ignore does.
  bool run();

  RichTextView* notesView() const { return notes_; }

 private:
  bool loadNotes();

  std::string releaseNotesPath_;
  RichTextView* notes_ = nullptr;
};

// The dialog runner of the record, owned by the active window.
nvInstallerUpgradeInfo::DialogRunner newVersionDialogRunner();

// A click on the link opens the dialog on `info` (and downloads on its
// Download).
void connectNewVersionLink(DDynamicHyperlinkNewVersionAvailable& link, std::shared_ptr<nvInstallerUpgradeInfo> info);

}  // namespace lv
