// The readme page against a server of its own: notes fetched when the page
// is made, the cached copy when the server is gone, the error text when there
// is neither, and no request for the notes when the cache cannot be
// written.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTest>
#include <QTextEdit>
#include <memory>
#include <mutex>

#include "app/prismet_sdk_installer_sheet.h"
#include "core/installer_constants.h"
#include "pages/optional/install_release_notes.h"
#include "support/readme_fixtures.h"
#include "support/test_http_server.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace lv;

namespace {

// The readme notes served from a body the test may change.
struct ReadmeServer {
  // The route handler holds its own copies of the body and mutex pointers, and reads the current
  // body under the lock. change swaps the body under the same lock, so a test can alter the notes
  // between requests while the server thread serves them. mutex is already set by its default
  // initializer when this body runs. Every body goes out as application/rtf, including the plain
  // text of the last test.
  explicit ReadmeServer(std::string first) : body(std::make_shared<std::string>(std::move(first))) {
    server.routes().Get(test::kReadmePath,
                        [b = body, m = mutex](const httplib::Request&, httplib::Response& response) {
                          std::lock_guard lock(*m);
                          response.set_content(*b, "application/rtf");
                        });
    server.start();
  }
  void change(std::string next) {
    std::lock_guard lock(*mutex);
    *body = std::move(next);
  }
  std::shared_ptr<std::string> body;
  std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
  test::TestHttpServer server;
};

struct ReadmePage {
  // Runs OnInitDialog and then OnSetActive, so building one already performs the first load; the
  // first test expects exactly one request afterwards.
  explicit ReadmePage(test::TestWorld& w) : page(std::make_unique<lvDInstallReleaseNotes>(w.context)) {
    page->OnInitDialog();
    page->OnSetActive();
  }
  QTextEdit* view() const { return page->findChild<QTextEdit*>("1135"); }
  QPushButton* refresh() const { return page->findChild<QPushButton*>("1134"); }
  std::string shown() const { return view()->toPlainText().toStdString(); }
  std::unique_ptr<lvDInstallReleaseNotes> page;
};

// Where the page keeps its cached copy of the notes; the tests compare its bytes with the served
// body.
fs::path cachedFile(const test::TestWorld& w) { return w.appDir / "_LumivantInstallData" / "Readme" / "526readme.rtf"; }

}  // namespace

TEST(ReadmePage, ShowsTheServedNotesFormattedAndReadOnly) {
  test::TestWorld w;
  ReadmeServer served(test::readmeNotes("Release 9.3"));
  w.context.servers.main = served.server.url("");
  ReadmePage readme(w);

  EXPECT_EQ(readme.shown(), "Release 9.3\n\xE2\x80\xA2\tCaf\xC3\xA9 first");
  // Typing changes nothing.
  readme.view()->setFocus();
  // Typed keys and Delete must leave the text as it was, so the view is read-only.
  QTest::keyClicks(readme.view(), "typed");
  QTest::keyClick(readme.view(), Qt::Key_Delete);
  EXPECT_EQ(readme.shown(), "Release 9.3\n\xE2\x80\xA2\tCaf\xC3\xA9 first");
  EXPECT_EQ(readme.view()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  const QTextBlock title = readme.view()->document()->firstBlock();
  const QTextCharFormat titleFormat = title.begin().fragment().charFormat();
  EXPECT_EQ(titleFormat.fontWeight(), QFont::Bold);
  EXPECT_EQ(titleFormat.foreground().color(), QColor(0, 51, 102));
  EXPECT_EQ(titleFormat.fontPointSize(), 16);
  const QTextBlock item = title.next();
  // A hanging indent: the first line starts at 48 + (-24) = 24, and wrapped lines start at 48.
  EXPECT_EQ(item.blockFormat().leftMargin(), 48);
  EXPECT_EQ(item.blockFormat().textIndent(), -24);

  EXPECT_TRUE(readme.refresh()->isVisibleTo(readme.page.get()));
  EXPECT_EQ(readme.refresh()->text(), "Refresh Readme File");
  EXPECT_EQ(readme.page->findChild<QLabel*>("1007")->text(),
            "Please click on the 'Next' button to browse the Lumivant resources.");
  EXPECT_EQ(test::readFile(cachedFile(w)), test::readmeNotes("Release 9.3"));
  EXPECT_TRUE(w.ui.texts().empty());

  // Coming back to the page shows what it has; it does not fetch again.
  readme.page->OnSetActive();
  readme.page->OnSetActive();
  // Still one request after three activations in all, counting the constructor's.
  EXPECT_EQ(served.server.requestCount(), 1u);

  // Refresh takes the new notes and replaces the cached copy.
  served.change(test::readmeNotes("Release 9.3 SP1"));
  readme.refresh()->click();
  // 15 is the length of "Release 9.3 SP1", so the new title replaced the old one.
  EXPECT_EQ(readme.shown().substr(0, 15), "Release 9.3 SP1");
  EXPECT_EQ(test::readFile(cachedFile(w)), test::readmeNotes("Release 9.3 SP1"));
  EXPECT_TRUE(w.ui.texts().empty());
}

TEST(ReadmePage, RefreshWithTheServerGoneKeepsTheCachedCopy) {
  test::TestWorld w;
  auto served = std::make_unique<ReadmeServer>(test::readmeNotes("Cached"));
  w.context.servers.main = served->server.url("");
  ReadmePage readme(w);
  ASSERT_EQ(readme.shown().substr(0, 6), "Cached");
  // The server is destroyed before the refresh, so the fetch cannot connect.
  served.reset();

  readme.refresh()->click();
  EXPECT_EQ(readme.shown().substr(0, 6), "Cached");
  EXPECT_EQ(test::readFile(cachedFile(w)), test::readmeNotes("Cached"));
  // After the failed refresh, no file with the "bk" suffix is left next to the cache.
  EXPECT_FALSE(fs::exists(cachedFile(w).string() + "bk"));
  // The download's own failure, then the fallback.
  const auto asked = w.ui.asked();
  // Two messages, in order: the download error, which begins with "Error", then the fallback
  // notice under the application title.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].text.rfind("Error", 0), 0u) << asked[0].text;
  EXPECT_EQ(asked[1].text, "Using default copy of the Readme file.");
  EXPECT_EQ(asked[1].caption, kApplicationTitle);
}

TEST(ReadmePage, NoCacheAndNoServerShowTheErrorAndNextStaysOpen) {
  test::TestWorld w;
  // A closed port makes every fetch fail, and a fresh world has no cached file.
  w.context.servers.main = "http://127.0.0.1:" + std::to_string(test::closedPort());
  lvDPrismetSDKInstallerSheet sheet(w.context);
  sheet.show();
  // Page index 1 of the sheet is the readme page; the cast below depends on it.
  ASSERT_TRUE(sheet.setActivePage(1));
  auto* view = sheet.activePage()->findChild<QTextEdit*>("1135");
  EXPECT_EQ(view->toPlainText().toStdString(), test::kReadmeErrorText);
  // The error text does not block moving on.
  EXPECT_TRUE(sheet.button(ID_WIZNEXT)->isEnabled());
  EXPECT_TRUE(w.ui.texts().empty());  // told nothing at start

  auto* page = static_cast<lvDInstallReleaseNotes*>(sheet.activePage());
  EXPECT_FALSE(page->loadReadme(true, true));
  EXPECT_EQ(view->toPlainText().toStdString(), test::kReadmeErrorText);
  // The download failure is told; there is no cached copy to fall back on.
  const auto texts = w.ui.texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0], "Using default copy of the Readme file.");
}

TEST(ReadmePage, AFolderThatCannotBeWrittenUsesTheCachedCopyWithoutAsking) {
  test::TestWorld w;
  ReadmeServer served(test::readmeNotes("Newer"));
  w.context.servers.main = served.server.url("");
  test::writeFile(cachedFile(w), test::readmeNotes("Kept"));
  // Both the cache and the unwritable flag are set before the page exists, so its first load takes
  // the cache without any request and the refresh button stays hidden.
  w.context.canWriteAppFolder = false;
  ReadmePage readme(w);

  EXPECT_EQ(readme.shown().substr(0, 4), "Kept");
  EXPECT_EQ(served.server.requestCount(), 0u);
  EXPECT_FALSE(readme.refresh()->isVisibleTo(readme.page.get()));
  EXPECT_TRUE(w.ui.texts().empty());
}

TEST(ReadmePage, AFileThatIsNoRtfIsShownAsText) {
  test::TestWorld w;
  ReadmeServer served("Plain notes\r\nsecond line {\\b not bold}\r\n");
  w.context.servers.main = served.server.url("");
  ReadmePage readme(w);
  // CRLF line ends come out as newlines, and the RTF-like braces and control word appear
  // literally.
  EXPECT_EQ(readme.shown(), "Plain notes\nsecond line {\\b not bold}\n");
}
