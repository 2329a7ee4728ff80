/*
 * Runs a modal dialog that shows the current and new installer versions, release notes read from a
 * file, and Download and Ignore buttons, and connects that dialog to the new-version link. run
 * reads the notes before it executes the dialog. newVersionDialogRunner wraps the dialog in a
 * function that the upgrade record calls with itself. connectNewVersionLink gives the link a click
 * handler that passes this runner to the record.
 */
#include "pages/versions/new_version_available.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <fstream>
#include <iterator>

#include "controls/dynamic_hyperlink_new_version_available.h"
#include "frame/rich_text_view.h"

namespace lv {

namespace {

// An id of 0 leaves the label without an object name.
QLabel* addLabel(QLayout* layout, QWidget* parent, const QString& text, int id = 0) {
  auto* label = new QLabel(text, parent);
  if (id != 0) label->setObjectName(QString::number(id));
  layout->addWidget(label);
  return label;
}

}  // namespace

DNewVersionAvailable::DNewVersionAvailable(std::string releaseNotesPath, const std::string& currentVersionName,
                                           const std::string& latestVersionName, QWidget* parent)
    : QDialog(parent), releaseNotesPath_(std::move(releaseNotesPath)) {
  setObjectName(QString::number(kTemplateId));
  setWindowTitle(kCaption);
  auto* layout = new QVBoxLayout(this);
  addLabel(layout, this, "A newer version of the installer application is available.");

  auto* versions = new QHBoxLayout;
  auto* names = new QVBoxLayout;
  auto* values = new QVBoxLayout;
  addLabel(names, this, "Current version:");
  addLabel(names, this, "New version:");
  addLabel(values, this, QString::fromStdString(currentVersionName), kCurrentVersionId);
  addLabel(values, this, QString::fromStdString(latestVersionName), kNewVersionId);
  versions->addLayout(names);
  // The stretch of 1 lets the value column take any extra width, while the names column keeps its
  // natural size.
  versions->addLayout(values, 1);
  layout->addLayout(versions);

  addLabel(layout, this, "New version information:");
  notes_ = new RichTextView(this);
  notes_->setObjectName(QString::number(kReleaseNotesId));
  notes_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // With a stretch of 1, the notes view takes the dialog's spare height.
  layout->addWidget(notes_, 1);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(kDownloadCaption, QDialogButtonBox::AcceptRole)->setObjectName(QString::number(1));
  buttons->addButton(kIgnoreCaption, QDialogButtonBox::RejectRole)->setObjectName(QString::number(2));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(520, 420);
}

bool DNewVersionAvailable::loadNotes() {
  // Binary mode reads the bytes unchanged, with no newline translation, before they go to the RTF
  // view.
  std::ifstream in(releaseNotesPath_, std::ios::binary);
  if (!in) return false;
  // An empty file still counts as loaded: the view shows nothing, and run goes on to the dialog.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  notes_->showRtf(bytes);
  return true;
}

bool DNewVersionAvailable::run() {
  if (!loadNotes()) return false;
  return exec() == QDialog::Accepted;
}

nvInstallerUpgradeInfo::DialogRunner newVersionDialogRunner() {
  return [](const nvInstallerUpgradeInfo& info) {
    // activeWindow is null when no window of the application is active; the dialog then has no
    // parent.
    DNewVersionAvailable dialog(info.releaseNotesHostPath(), info.currentVersionName, info.latestVersionName,
                                QApplication::activeWindow());
    return dialog.run();
  };
}

void connectNewVersionLink(DDynamicHyperlinkNewVersionAvailable& link, std::shared_ptr<nvInstallerUpgradeInfo> info) {
  // The record is moved into the handler, which keeps it alive for as long as the link keeps the
  // handler. A null record makes the click do nothing.
  link.showNewVersionDialog = [info = std::move(info)] {
    if (info) info->showNewVersionDialog(newVersionDialogRunner());
  };
}

}  // namespace lv
