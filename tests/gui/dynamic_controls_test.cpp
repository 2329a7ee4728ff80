// The row button and the link controls: what a click reaches, how a link
// sizes itself, what it opens (and refuses to open), and how it is reached
// from the keyboard and by assistive tools.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/dynamic_button.h"
#include "controls/dynamic_hyperlink.h"
#include "controls/dynamic_hyperlink_new_version_available.h"
#include "platform/shell_execute.h"
#include "platform/text.h"
#include "support/program_fixtures.h"
#include "support/test_http_server.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace lv;

namespace {

// Logs each (row, action) pair it receives and always returns 1.
struct RecordingOwner : RowActionOwner {
  std::vector<std::pair<int, int>> actions;
  int onRowAction(int row, int action) override {
    actions.emplace_back(row, action);
    return 1;
  }
};

// A page with a link on a machine whose PATH holds only a recording
// xdg-open (or nothing), and a server for documents.
struct LinkWorld : test::TestWorld {
  explicit LinkWorld(bool withOpener = true)
      : bin(dir.path() / "bin"), opened(dir.path() / "opened.txt"), path("PATH", bin.string()) {
    fs::create_directories(bin);
    fs::create_directories(appDir);
    // Without the recorder no document opener can be found, and clicking a link reports that as an
    // error box.
    if (withOpener) test::writeArgumentRecorder(bin / platform::kDocumentOpener, opened);
    // appPath points at appDir, which is where fetched documents are cached.
    context.appPath = appDir.string();
    server.serve("/docs/Manual.PDF", "%PDF-1.4 manual");
    server.start();
  }
  DDynamicHyperlink* makeLink(const std::string& url, const QString& text = "Manual") {
    // The link is parented to page, and page deletes it; 44000 becomes its object name.
    auto* link = new DDynamicHyperlink(context, &page);
    QFont font = page.font();
    link->createLink(text, 0, QRect(28, 20, 200, 15), &page, url, font, 44000);
    return link;
  }
  // Collects the texts of every message box asked for so far, in order.
  std::vector<std::string> boxes() const {
    std::vector<std::string> texts;
    for (const auto& a : ui.asked()) texts.push_back(a.text);
    return texts;
  }
  fs::path bin;
  fs::path opened;
  test::EnvironmentOverride path;
  test::TestHttpServer server;
  QWidget page;
};

std::string linkError(const std::string& text) { return "Unable to open hyperlink:\n\n" + text; }

}  // namespace

TEST(DynamicButton, AClickReachesTheOwnerAtOnceWithRowAndAction) {
  QWidget parent;
  RecordingOwner owner;
  DDynamicButton button("Run", QRect(425, 61, 50, 25), &parent, 45005);
  EXPECT_EQ(button.objectName(), "45005");
  EXPECT_EQ(button.geometry(), QRect(425, 61, 50, 25));
  // With no owner set, a click is dropped without effect.
  QTest::mouseClick(&button, Qt::LeftButton);  // no owner: nothing happens
  button.owner = &owner;
  button.rowIndex = 1;
  button.actionCode = 1;
  QTest::mouseClick(&button, Qt::LeftButton);
  // The pair is checked right after the click with no waiting, so it is delivered synchronously.
  EXPECT_EQ(owner.actions, (std::vector<std::pair<int, int>>{{1, 1}}));
}

TEST(DynamicHyperlink, FitsItsTextKeepingTheAnchoredEdge) {
  LinkWorld w;
  struct Case {
    unsigned style;
    bool leftKept;
    bool rightKept;
  } cases[] = {{0, true, false}, {SS_RIGHT, false, true}, {SS_CENTER, false, false}};
  for (const Case& c : cases) {
    DDynamicHyperlink link(w.context, &w.page);
    QFont font = w.page.font();
    link.createLink("Short", c.style, QRect(28, 20, 200, 15), &w.page, "http://127.0.0.1:1/", font, 44000);
    // createLink underlines the QFont it is given, so the caller's font object changes too.
    EXPECT_TRUE(font.underline());  // the description is changed by the call
    EXPECT_TRUE(link.font().underline());
    EXPECT_LT(link.width(), 200) << c.style;
    EXPECT_EQ(link.x() == 28, c.leftKept) << c.style;
    EXPECT_EQ(link.geometry().right() == 28 + 200 - 1, c.rightKept) << c.style;
    if (c.style == SS_CENTER) {
      EXPECT_NEAR(link.geometry().center().x(), QRect(28, 20, 200, 15).center().x(), 1);
    }
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(link.objectName(), "44000");
  }
}

// Only http, https and mailto addresses reach the opener. A program path, a file URL or a bare
// name gets an access-denied box, and a document name with no path gives two boxes, with no start
// recorded.
TEST(DynamicHyperlink, OpensWebAddressesAndFetchedDocumentsOnly) {
  struct Case {
    const char* what;
    bool withOpener;
    std::string url;
    std::vector<std::string> boxes;
    bool opens;
  } cases[] = {
      {"web page", true, "http://127.0.0.1:1/page", {}, true},
      {"secure web page", true, "https://127.0.0.1:1/page", {}, true},
      {"mail", true, "mailto:support@example.com", {}, true},
      {"no program for addresses", false, "http://127.0.0.1:1/page",
       {linkError("There is no application associated\nwith the given filename extension.")}, false},
      // Whatever else a list names is not handed to the shell.
      {"program", true, "C:\\Windows\\system32\\calc.exe",
       {linkError("The operating system denied\naccess to the specified file.")}, false},
      {"local file", true, "file:///etc/passwd",
       {linkError("The operating system denied\naccess to the specified file.")}, false},
      {"bare name", true, "notes.txt", {linkError("The operating system denied\naccess to the specified file.")},
       false},
      {"document without a path", true, "manual.pdf",
       {"Error: Unable to parse the download path for the selected resource. Please try again.",
        linkError("Unknown Error (-1) occurred.")},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LinkWorld w(c.withOpener);
    DDynamicHyperlink* link = w.makeLink(c.url);
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(w.boxes(), c.boxes);
    if (c.opens) {
      const auto started = test::waitForRecordedStart(w.opened);
      ASSERT_TRUE(started);
      // The recorder writes each argument in brackets, beginning with the program name.
      EXPECT_EQ(started->arguments, "[xdg-open][" + c.url + "]");
    } else {
      EXPECT_FALSE(fs::exists(w.opened));
    }
  }
}

TEST(DynamicHyperlink, ADocumentIsFetchedOnceIntoTheCacheAndOpenedFromThere) {
  LinkWorld w;
  DDynamicHyperlink* link = w.makeLink(w.server.url("/docs/Manual.PDF"));
  const fs::path cached = w.appDir / "_LumivantInstallData" / "Resources" / "Manual.PDF";
  // The opened file is removed before each click, so each pass checks a fresh start; both opens
  // receive the cached path.
  for (int click = 0; click < 2; ++click) {
    fs::remove(w.opened);
    QTest::mouseClick(link, Qt::LeftButton);
    // gtest builds the failure message only when the check fails, so front() is only called when
    // there is at least one box.
    EXPECT_TRUE(w.boxes().empty()) << w.boxes().front();
    EXPECT_EQ(test::readFile(cached), "%PDF-1.4 manual");
    const auto started = test::waitForRecordedStart(w.opened);
    ASSERT_TRUE(started);
    EXPECT_NE(started->arguments.find(cached.string()), std::string::npos) << started->arguments;
  }
  // A single request across two clicks shows that the second open was served from the cache.
  EXPECT_EQ(w.server.requestCount(), 1u);
}

TEST(DynamicHyperlink, TakesTheFocusOpensWithEnterOrSpaceAndIsAPressableLink) {
  // Each key gets a fresh world, so one recorded start cannot count for the next key.
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
    LinkWorld w;
    DDynamicHyperlink* link = w.makeLink("http://127.0.0.1:1/page");
    EXPECT_EQ(link->focusPolicy(), Qt::StrongFocus);
    QTest::keyClick(link, key);
    EXPECT_TRUE(test::waitForRecordedStart(w.opened)) << key;
  }
  LinkWorld w;
  DDynamicHyperlink* link = w.makeLink("http://127.0.0.1:1/page", "Web site");
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(link);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::Link);
  EXPECT_EQ(accessible->text(QAccessible::Name), "Web site");
  EXPECT_TRUE(accessible->state().focusable);
  QAccessibleActionInterface* actions = accessible->actionInterface();
  ASSERT_NE(actions, nullptr);
  EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
  // The accessible press action opens the link the same way a click does.
  actions->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(test::waitForRecordedStart(w.opened));
}

TEST(DynamicHyperlinkNewVersionAvailable, AClickOpensTheNewVersionFlowNotATarget) {
  LinkWorld w;
  DDynamicHyperlinkNewVersionAvailable link(w.context, &w.page);
  QFont font = w.page.font();
  link.createLink(kNewVersionLinkText, 0, QRect(10, 10, 300, 20), &w.page, "", font, kNewVersionLinkId);
  int shown = 0;
  // With showNewVersionDialog unset, a click does nothing; once it is set, each click calls it and
  // no target is opened, since the URL is empty.
  QTest::mouseClick(&link, Qt::LeftButton);  // no flow yet: nothing
  link.showNewVersionDialog = [&] { ++shown; };
  QTest::mouseClick(&link, Qt::LeftButton);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(w.boxes().empty());
  EXPECT_FALSE(fs::exists(w.opened));
}
