/*
 * Builds and drives the wizard's first page: the greeting texts, a hidden sink label, the
 * installer-build list with its label, the two copy buttons, a hidden 'Extensions Only' box, and a
 * new-version link placed under the list. Every activation shows the list and copy buttons only
 * when the application folder can be written, and in that case it gathers the builds again and
 * refills the list. The link is shown only when the upgrade record reports a newer version.
 * Picking a build asks InstallerBuilds to switch to it. The copy buttons run their operations
 * through runGuarded on the page's component table and download tree.
 */
#include "pages/versions/install_welcome_base.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QMetaObject>
#include <QPalette>
#include <QPushButton>
#include <thread>

#include "controls/dynamic_hyperlink_new_version_available.h"
#include "core/installer_constants.h"
#include "frame/component_page_body.h"
#include "pages/versions/new_version_available.h"
#include "pages/versions/select_installer_components.h"
#include "platform/text.h"
#include "platform/win_types.h"
#include "versions/installer_copy.h"

namespace lv {

namespace {

constexpr const char* kWelcomeLineFormat = "Welcome to the %s.";
constexpr const char* kNextText = "Please click on the 'Next' button to proceed.";
constexpr const char* kStatusAreaText =
    "The status messages and the information about the possible actions are displayed in the status area "
    "available at the bottom of the wizard pages.";
constexpr const char* kListLabelText = "Select Installer Version:";
constexpr const char* kCreateCopyCaption = "Create Installer Copy";
constexpr const char* kDeleteCopyCaption = "Delete Copy";
constexpr const char* kExtensionsOnlyCaption = "'Extensions Only' Mode";

// Joins two product-title sentences with a fixed list of arrow lines. Every line ends in its own
// newline, so the result reads as one paragraph followed by a list.
std::string welcomeText() {
  std::string text =
      format("This application will help you in installing and managing all the components associated with the %s "
             "System, on this computer.\n\n",
             kProductTitle);
  text += format("This application will also assist you in quickly getting started with the %s by\n", kProductTitle);
  for (const char* line : {"=> Providing access to the Lumivant Online Resources\n",
                           "=> Installing the required Microsoft Runtime Libraries\n",
                           "=> Installing the Lumivant Runtime and the Lumivant Vision Software\n",
                           "=> Providing interface to manage the Python Framework\n",
                           "=> Providing interface to install the Open Source Libraries - OpenCV, NumPy, SciPy and more\n",
                           "=> Suggesting the optional Lumivant Extensions, Lumivant Modules and Utility Softwares\n",
                           "=> Providing interface for downloading and trying out the Lumivant demo profiles\n"})
    text += line;
  return text;
}

// The list and its label sit at the foot of the body, left; the copy
// buttons to their right.
constexpr int kListWidth = 250;
constexpr int kListHeight = 24;
constexpr int kButtonHeight = 25;
constexpr int kGap = 8;

}  // namespace

lvDInstallWelcomeBase::lvDInstallWelcomeBase(AppContext& context)
    : lvDComponentPage(context, kTemplateId, WizardPageId::Welcome, {PSWIZB_NEXT, kCaptionCancel}) {}

lvDInstallWelcomeBase::~lvDInstallWelcomeBase() = default;

void lvDInstallWelcomeBase::initControls() {
  const QRect area = ComponentPageBody::area();
  // The heading is built from the application title, and the body text from the product title.
  body().addHeading(format(kWelcomeLineFormat, kApplicationTitle), kWelcomeLineId);
  body().addText(welcomeText(), kWelcomeTextId);
  body().addText(kNextText);
  body().addText(kStatusAreaText);

  // The hidden text every catalogue record reports into.
  body().makeLabel(*sinkText_, kSinkTextId, {})->hide();

  // Leaves room under the list for two buttons and half a gap. For an area whose bottom is 309:
  // 310 - 50 - 8 - 12 = 240. The create button then spans 240 to 264 and the delete button starts
  // at 269.
  const int listTop = area.bottom() + 1 - 2 * kButtonHeight - kGap - kListHeight / 2;
  const int lineHeight = QFontMetrics(font()).height();
  // The label ends 2 pixels above the list. With a line height of 16 it starts at 220 and is 18
  // high.
  listLabel_ = body().makeLabel(kListLabelText, kInstallerListLabelId,
                                QRect(area.left(), listTop - lineHeight - 4, kListWidth, lineHeight + 2));
  installerList_ = new QComboBox(this);
  installerList_->setObjectName(QString::number(kInstallerListId));
  installerList_->setGeometry(area.left(), listTop, kListWidth, kListHeight);
  installerList_->show();
  // activated fires only on the user's choice, not on setCurrentIndex. The fillingList_ guard in
  // the handler adds a second check.
  connect(installerList_, &QComboBox::activated, this, [this] { onInstallerSelected(); });

  // Both copy buttons take the width of the longer caption plus 24 pixels, and both are
  // right-aligned to the area.
  const int buttonWidth = QFontMetrics(font()).horizontalAdvance(kCreateCopyCaption) + 24;
  const int buttonLeft = area.right() + 1 - buttonWidth;
  createCopy_ = body().makeButton({kCreateCopyId, kCreateCopyCaption},
                                  QRect(buttonLeft, listTop, buttonWidth, kButtonHeight));
  deleteCopy_ = body().makeButton({kDeleteCopyId, kDeleteCopyCaption},
                                  QRect(buttonLeft, listTop + kButtonHeight + kGap / 2, buttonWidth, kButtonHeight));
  connect(createCopy_, &QPushButton::clicked, this, [this] { onCreateInstallerCopy(); });
  connect(deleteCopy_, &QPushButton::clicked, this, [this] { onDeleteCopy(); });

  // Created hidden, as the template has it; nothing shows it.
  extensionsOnly_ = new QCheckBox(kExtensionsOnlyCaption, this);
  extensionsOnly_->setObjectName(QString::number(kExtensionsOnlyId));
  extensionsOnly_->setGeometry(area.left(), area.bottom() - kButtonHeight, kListWidth, kButtonHeight);
  extensionsOnly_->hide();
  connect(extensionsOnly_, &QCheckBox::clicked, this, [this] { onExtensionsOnlyClicked(); });

  placeNewVersionLink();
}

void lvDInstallWelcomeBase::placeNewVersionLink() {
  newVersionLink_ = std::make_unique<DDynamicHyperlinkNewVersionAvailable>(context(), this);
  // When there is no list, the link falls back to a position measured from the point (100, 50).
  const QRect list = installerList_ ? installerList_->geometry() : QRect(100, 50, 0, 0);
  // The two corners are inclusive, so the rectangle is 250 wide and 20 high, starting 25 pixels
  // below the list's top edge.
  QRect rect(QPoint(list.left(), list.top() + 25), QPoint(list.left() + 250 - 1, list.top() + 45 - 1));
  QFont font = this->font();
  newVersionLink_->createLink(kNewVersionLinkText, 0, rect, this, "", font, kNewVersionLinkId);
  // Alone among the page's black texts, it takes the colour of links.
  QPalette colours = newVersionLink_->palette();
  colours.setColor(QPalette::WindowText, linkColor());
  newVersionLink_->setPalette(colours);
  newVersionLink_->hide();
  // The handler keeps its own shared copy of the current record, which may still be null here; a
  // click with no record does nothing.
  connectNewVersionLink(*newVersionLink_, upgradeInfo_);
}

void lvDInstallWelcomeBase::setUpgradeInfo(std::shared_ptr<nvInstallerUpgradeInfo> info) {
  // The link's handler holds the old pointer, so the new record takes effect only through the
  // reconnection below.
  upgradeInfo_ = std::move(info);
  // Never from an activation: the link's own click may activate the page again.
  if (newVersionLink_) connectNewVersionLink(*newVersionLink_, upgradeInfo_);
}

void lvDInstallWelcomeBase::setDownloadCatalogue(const std::vector<ComponentRecord>& records) {
  // The records are copied so that the sheet's own vector keeps its text targets. Only the copies
  // are redirected to the hidden text.
  std::vector<ComponentRecord> copies = records;
  for (ComponentRecord& r : copies) r.nameText = r.stateText = r.actionText = sinkText_;
  componentTable.fill(copies);
  // The tree is built from the table, so the table must be filled first.
  downloadTree.rebuild(componentTable);
}

bool lvDInstallWelcomeBase::OnSetActive() {
  const bool writable = context().canWriteAppFolder;
  if (createCopy_) createCopy_->setVisible(writable);
  if (deleteCopy_) deleteCopy_->setVisible(writable);
  if (installerList_) {
    if (writable) {
      // When the folder cannot be written, the list is not refilled and keeps its last contents,
      // only hidden.
      InstallerBuilds builds(context());
      gatherInstallers(builds);
      fillInstallerList(builds);
    }
    installerList_->setVisible(writable);
    // listLabel_ is created in the same initControls step as installerList_, so it is set whenever
    // the list is.
    listLabel_->setVisible(writable);
  }
  if (newVersionLink_) {
    // A null record, or any state other than newVersionFound, hides the link.
    if (upgradeInfo_ && upgradeInfo_->state() == nvInstallerUpgradeInfo::newVersionFound) {
      newVersionLink_->setText(QString::fromStdString(format(kNewVersionLinkFormat, upgradeInfo_->latestVersionNumber)));
      // The size is fitted after the text changes so that the version number stays within the
      // link.
      newVersionLink_->fitToText();
      newVersionLink_->update();
      newVersionLink_->show();
    } else {
      newVersionLink_->hide();
    }
  }
  return lvDComponentPage::OnSetActive();
}

void lvDInstallWelcomeBase::gatherInstallers(InstallerBuilds& builds) {
  builds.gather([this] {
    // The notice stands for its fixed time while the page waits.
    std::unique_ptr<WaitNotice> notice = context().ui().showPleaseWait();
    // The sleep runs on the calling thread, so the page does not respond for gatherNoticeTime.
    std::this_thread::sleep_for(gatherNoticeTime);
  });
}

void lvDInstallWelcomeBase::fillInstallerList(InstallerBuilds& builds) {
  // The flag stays set through clear, addItem and setCurrentIndex, so none of them can trigger a
  // switch.
  fillingList_ = true;
  installerList_->clear();
  for (const InstallerBuild& b : builds.sortedList()) installerList_->addItem(QString::fromStdString(b.label));
  currentVersionLabel = builds.currentVersionLabel;
  installerList_->setCurrentIndex(
      installerList_->findText(QString::fromStdString(currentVersionLabel), Qt::MatchFixedString));
  fillingList_ = false;
}

void lvDInstallWelcomeBase::reselectCurrent() {
  // MatchStartsWith selects the first entry that begins with the current label. If nothing
  // matches, the list is left as it is.
  const int at = installerList_->findText(QString::fromStdString(currentVersionLabel), Qt::MatchStartsWith);
  if (at >= 0) installerList_->setCurrentIndex(at);
}

void lvDInstallWelcomeBase::onInstallerSelected() {
  if (fillingList_ || !installerList_) return;
  InstallerBuilds builds(context());
  // A positive result closes this window and a negative one restores the current build. A zero
  // result leaves the user's entry selected.
  const int result = builds.switchTo(installerList_->currentText().toStdString(), true);
  if (result > 0) {
    // The started build takes over; this one ends as if its window were closed.
    QMetaObject::invokeMethod(window(), "close", Qt::QueuedConnection);
  } else if (result < 0) {
    reselectCurrent();
  }
}

void lvDInstallWelcomeBase::onCreateInstallerCopy() {
  // The dialog writes the chosen flags into downloadTree directly. Cancel returns before any copy
  // is made.
  DSelectInstallerComponents dialog(context(), downloadTree, window());
  if (dialog.DoModal() != win::IDOK) return;
  // Without a help table, a default-constructed manager is passed instead; it lives until
  // runGuarded returns.
  nvInstallManagerBase noHelp;
  runGuarded([&] {
    // Each run starts from a fresh batch().
    BatchOperations operations = batch();
    return createInstallerCopy(context(), operations, componentTable, downloadTree, helpTable_ ? *helpTable_ : noHelp);
  });
}

void lvDInstallWelcomeBase::onDeleteCopy() {
  nvInstallManagerBase noHelp;
  runGuarded([&] {
    BatchOperations operations = batch();
    return deleteInstallerCopy(context(), operations, componentTable, helpTable_ ? *helpTable_ : noHelp);
  });
}

void lvDInstallWelcomeBase::onExtensionsOnlyClicked() {
  // Without a sheet, the box's state changes nothing.
  if (sheet()) sheet()->setExtensionsOnlyMode(extensionsOnly_->isChecked());
}

}  // namespace lv
