// The new-version dialog offscreen: its texts, the release notes shown as
// rich text, Download and Ignore, and the link that opens it.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include "controls/dynamic_hyperlink_new_version_available.h"
#include "core/installer_constants.h"
#include "frame/rich_text_view.h"
#include "pages/versions/new_version_available.h"
#include "support/new_version_fixtures.h"
#include "support/test_support.h"
#include "modal_windows.h"

namespace fs = std::filesystem;
using namespace lv;

namespace {

// Looks up a QLabel child whose object name is the decimal control id. A missing label yields a
// visible marker instead of a null dereference, so a failed lookup shows in the expectation's
// diff: id 5 gives "<missing 5>".
QString labelText(QWidget& dialog, int id) {
  auto* label = dialog.findChild<QLabel*>(QString::number(id));
  return label ? label->text() : QString("<missing %1>").arg(id);
}

TEST(NewVersionDialog, ShowsVersionsAndNotesAndAnswersItsButtons) {
  test::TempDir dir;
  const fs::path notes = dir.path() / test::kNotesName;
  test::writeFile(notes, test::kNotesRtf);
  // One pass per button caption, each with a fresh dialog, because a pass ends the dialog's modal
  // run by clicking one of its buttons.
  for (const char* button : {DNewVersionAvailable::kDownloadCaption, DNewVersionAvailable::kIgnoreCaption}) {
    SCOPED_TRACE(button);
    DNewVersionAvailable dialog(notes.string(), kApplicationTitle, test::kNewerTitle);
    bool chosen = false;
    // True only if the watcher found a DNewVersionAvailable as the active modal widget. Clicking
    // the button whose text equals the caption must close it, or whileModal records a failure and
    // rejects the window.
    ASSERT_TRUE(test::whileModal<DNewVersionAvailable>([&] { chosen = dialog.run(); },
                                                        [&](DNewVersionAvailable& shown) {
      EXPECT_EQ(shown.windowTitle(), "New Installer Version Available");
      EXPECT_EQ(labelText(shown, DNewVersionAvailable::kCurrentVersionId), kApplicationTitle);
      EXPECT_EQ(labelText(shown, DNewVersionAvailable::kNewVersionId), test::kNewerTitle);
      auto* view = shown.findChild<RichTextView*>(QString::number(DNewVersionAvailable::kReleaseNotesId));
      ASSERT_NE(view, nullptr);
      EXPECT_TRUE(view->isReadOnly());
      EXPECT_TRUE(view->toPlainText().contains("Fixed: the camera list of the new build."));
      for (auto* b : shown.findChildren<QPushButton*>())
        if (b->text() == button) b->click();
    }));
    // run() is expected to report true only for Download and false for Ignore.
    EXPECT_EQ(chosen, std::string(button) == DNewVersionAvailable::kDownloadCaption);
  }
}

TEST(NewVersionDialog, MissingNotesCloseItAsIgnore) {
  test::TempDir dir;
  // The notes file is never written, so it does not exist. No watcher is set up, so run() must
  // return false without leaving a modal window up.
  DNewVersionAvailable dialog((dir.path() / "gone.rtf").string(), kApplicationTitle, test::kNewerTitle);
  EXPECT_FALSE(dialog.run());
  EXPECT_FALSE(dialog.isVisible());
}

TEST(NewVersionDialog, LinkWithoutANewerBuildSaysSo) {
  test::TestWorld w;
  // A freshly built upgrade info, with no newer build recorded.
  auto info = std::make_shared<nvInstallerUpgradeInfo>(w.context);
  DDynamicHyperlinkNewVersionAvailable link(w.context, nullptr);
  connectNewVersionLink(link, info);
  // Asserted first so that an unset callback is never invoked.
  ASSERT_TRUE(link.showNewVersionDialog);
  link.showNewVersionDialog();
  // Exactly one message, the unable-to-download text, and no dialog.
  ASSERT_EQ(w.ui.asked().size(), 1u);
  EXPECT_EQ(w.ui.asked()[0].text, kUnableToDownloadNewVersionText);
}

}  // namespace
