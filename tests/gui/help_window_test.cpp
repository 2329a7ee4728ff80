// The help window reached through the sheet: Help and F1 open the active
// page's topic, one window serves every request, closing only hides it, and
// links out of the help go to the shell.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>

#include "app/prismet_sdk_installer_sheet.h"
#include "frame/property_page_base.h"
#include "pages/help/html_help.h"
#include "platform/shell_execute.h"
#include "support/help_fixtures.h"
#include "support/program_fixtures.h"
#include "support/test_http_server.h"

using namespace lv;
namespace fs = std::filesystem;

namespace {

// A sheet on a machine whose PATH holds only a recording xdg-open, and a
// server with the help archive.
struct HelpSheetWorld : test::TestWorld {
  // Each path lies in the world's temporary folder, and the PATH override lasts as long as the
  // world does, so the shell finds only the recorder in bin.
  HelpSheetWorld() : bin(dir.path() / "bin"), opened(dir.path() / "opened.txt"), path("PATH", bin.string()) {
    fs::create_directories(bin);
    // The recorder takes the document opener's name and writes its arguments to opened, so that
    // file exists only once something has been handed to the shell.
    test::writeArgumentRecorder(bin / platform::kDocumentOpener, opened);
    server.serve(test::kHelpArchiveUrlPath, test::helpArchiveBytes(dir.path()));
    server.start();
    // The main server is set in the context before the sheet is built from it, so the help archive
    // is fetched from this server.
    context.servers.main = server.url("");
    sheet = std::make_unique<lvDPrismetSDKInstallerSheet>(context);
    sheet->show();
  }
  // Searches the pages by name and gives -1 when no page has that name.
  int pageIndex(const char* name) const {
    for (int i = 0; i < sheet->pageCount(); ++i) {
      if (sheet->page(i)->pageName == name) return i;
    }
    return -1;
  }
  // Null until the sheet has made its help window, for example before the first Help request.
  QTextBrowser* view() const {
    return sheet->helpWindow() ? sheet->helpWindow()->findChild<QTextBrowser*>("HelpBrowser") : nullptr;
  }
  fs::path bin;
  fs::path opened;
  test::EnvironmentOverride path;
  test::TestHttpServer server;
  std::unique_ptr<lvDPrismetSDKInstallerSheet> sheet;
};

}  // namespace

TEST(HelpWindow, HelpAndF1OpenTheTopicOfTheActivePageInOneWindow) {
  HelpSheetWorld w;
  struct Step {
    const char* page;
    bool f1;
  };
  DHTMLHelp* first = nullptr;
  // Welcome is opened by the button, then Extensions and Welcome again by F1, so a return to the
  // first topic in an already open window is checked too.
  for (Step s : {Step{"Welcome", false}, Step{"Extensions", true}, Step{"Welcome", true}}) {
    SCOPED_TRACE(s.page);
    ASSERT_TRUE(w.sheet->setActivePage(w.pageIndex(s.page)));
    if (s.f1) {
      QTest::keyClick(w.sheet.get(), Qt::Key_F1);
    } else {
      w.sheet->button(IDHELP_BUTTON)->click();
    }
    DHTMLHelp* window = w.sheet->helpWindow();
    ASSERT_NE(window, nullptr);
    // The first window is kept, and each later request must give back the same pointer.
    if (!first) first = window;
    EXPECT_EQ(window, first);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->windowTitle(), "Lumivant Vision Software 9.3.0.526 Installer - Help");
    const QUrl at = window->browser().location();
    // The fragment "Page=<name>" picks the topic inside the unpacked start page under the
    // application folder.
    EXPECT_EQ(at.fragment(), QString("Page=") + s.page);
    EXPECT_EQ(fs::path(at.toLocalFile().toStdString()), test::helpStartHostPath(w.appDir));
    // The first topic stands at the top; the second is reached by scrolling.
    const int scrolled = w.view()->verticalScrollBar()->value();
    if (std::string(s.page) == "Extensions") {
      EXPECT_GT(scrolled, 0);
    } else {
      EXPECT_LT(scrolled, w.view()->verticalScrollBar()->maximum() / 4);
    }
  }
  // Fetched once, unpacked, the archive gone.
  EXPECT_EQ(w.server.requestCount(), 1u);
  // Three requests with a single fetch show the unpacked help is reused, and the archive is
  // deleted once it is unpacked.
  EXPECT_FALSE(fs::exists(w.appDir / "_LumivantInstallData" / "526help.zip"));

  // Closing keeps the same window, and Help shows it again without fetching the help a second
  // time.
  first->close();
  EXPECT_FALSE(first->isVisible());
  EXPECT_EQ(w.sheet->helpWindow(), first);
  w.sheet->button(IDHELP_BUTTON)->click();
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(w.server.requestCount(), 1u);
}

TEST(HelpWindow, TheWindowStartsOnThePlaceholderAndIsResizable) {
  test::TestWorld w;
  DHTMLHelp window(w.context, w.appDir);
  EXPECT_EQ(window.browser().location(), QUrl(kHelpPlaceholder));
  QTextBrowser* view = window.findChild<QTextBrowser*>("HelpBrowser");
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->toPlainText().contains("Please wait while the help loads..."));
  EXPECT_TRUE(window.isSizeGripEnabled());
  // Different minimum and maximum sizes mean the window can be resized.
  EXPECT_NE(window.minimumSize(), window.maximumSize());
}

TEST(HelpWindow, LinksStayInTheHelpOrGoToTheShell) {
  struct Case {
    const char* what;
    const char* link;
    const char* showsAfter;  // file name the view shows afterwards
    bool toShell;
  };
  const Case cases[] = {
      {"a page of the help", "other.htm", "other.htm", false},
      {"the web goes to the system's browser", test::kHelpWebLink, "index.htm", true},
      {"a file outside the help folder goes nowhere", "../../../../outside.htm", "index.htm", false},
      {"another scheme goes nowhere", "javascript:alert(1)", "index.htm", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh world, so a record left by the shell case cannot show up in another
    // case.
    HelpSheetWorld w;
    // The relative link in the third case climbs to this file beside the machine; the text check
    // below shows that no case displays it.
    test::writeFile(w.dir.path() / "outside.htm", "<html>the file beside the machine</html>");
    w.sheet->button(IDHELP_BUTTON)->click();
    QTextBrowser* view = w.view();
    ASSERT_NE(view, nullptr);
    // Emitting the signal stands in for a user's click on the link.
    emit view->anchorClicked(QUrl(c.link));
    EXPECT_EQ(fs::path(w.sheet->helpWindow()->browser().location().toLocalFile().toStdString()).filename(),
              c.showsAfter);
    EXPECT_FALSE(view->toPlainText().contains("the file beside the machine"));
    if (c.toShell) {
      const auto started = test::waitForRecordedStart(w.opened);
      ASSERT_TRUE(started);
      // The recorder writes the program name first and then each argument, each in brackets.
      EXPECT_EQ(started->arguments, std::string("[xdg-open][") + test::kHelpWebLink + "]");
    } else {
      EXPECT_FALSE(fs::exists(w.opened));
    }
  }
}

TEST(HelpWindow, NoWindowWhenTheHelpCannotBeFetched) {
  test::TestWorld w;
  // Nothing listens on this port, so the help fetch fails and no window is made.
  w.context.servers.main = "http://127.0.0.1:" + std::to_string(test::closedPort());
  lvDPrismetSDKInstallerSheet sheet(w.context);
  sheet.show();
  sheet.button(IDHELP_BUTTON)->click();
  EXPECT_EQ(sheet.helpWindow(), nullptr);
}
