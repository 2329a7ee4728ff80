/*
 * Runs the download progress dialog against a local HTTP server through a full download, an abort
 * of a stalled download that has to be confirmed, and a later download that resumes from the kept
 * temporary file. Each test serves a body, builds a DDownloadAndInstallComponent from recordFor
 * and runs a ProgressDialog modally. Actions during the modal loop are queued with
 * QTimer::singleShot(0, ...) so that they run once run() is inside its event loop. Canned answers
 * queued on w.ui are given, in order, to the confirmation boxes.
 */
#include <gtest/gtest.h>

#include <atomic>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "frame/progress_dialog.h"
#include "engine/download_and_install_component.h"
#include "platform/win_types.h"
#include "support/test_http_server.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace lv;

namespace {
// Builds a record whose URL points at the test server and whose target folder is
// appDir\_LumivantInstallData\Readme.
ComponentRecord recordFor(test::TestWorld& w, test::TestHttpServer& server, const std::string& file) {
  return ComponentRecord("Readme Notes", server.url("/files/" + file), file, "",
                         w.appDir.string() + "\\_LumivantInstallData\\Readme", false, 0, true, nullptr, nullptr,
                         nullptr, "Readme Notes");
}
}  // namespace

TEST(DownloadDialog, ShowsTheDownloadAndClosesWithOk) {
  test::TestWorld w;
  test::TestHttpServer server;
  server.serve("/files/526readme.rtf", test::patternBody(150 * 1024));
  server.start();
  DDownloadAndInstallComponent session(w.context, 1, 1, recordFor(w, server, "526readme.rtf"), true, false, true);
  ProgressDialog dialog(session, true);
  EXPECT_EQ(dialog.run(), win::IDOK);
  EXPECT_EQ(dialog.windowTitle(), "Lumivant Vision Software 9.3.0.526 Installer - Download Component Installables");
  // The label with object name "1004" carries the final state text once the download is complete.
  EXPECT_EQ(dialog.findChild<QLabel*>("1004")->text(), "Download completed");
  EXPECT_TRUE(fs::exists(w.appDir / "_LumivantInstallData" / "Readme" / "526readme.rtf"));
}

TEST(DownloadDialog, AbortWithYesEndsAStalledDownloadPromptly) {
  test::TestWorld w;
  test::TestHttpServer server;
  // The response is set up to stall partway, so the download does not end by itself and can only
  // be ended by an abort.
  server.serveStalling("/files/big.zip", test::patternBody(1 << 20), 300 * 1024);
  server.start();
  DDownloadAndInstallComponent session(w.context, 1, 1, recordFor(w, server, "big.zip"), true, false, true);
  // The answers are used in order: the first Abort gets No and the dialog stays open, the second
  // gets Yes.
  w.ui.answer(win::IDNO);   // the first Abort is taken back
  w.ui.answer(win::IDYES);  // the second confirmed
  QElapsedTimer timer;
  int result = 0;
  {
    ProgressDialog dialog(session, true);
    QTimer::singleShot(0, &dialog, [&] {
      // Waits until the label "1005" shows some text, which is taken as the sign that the download
      // is reporting progress before Abort is pressed.
      ASSERT_TRUE(test::waitFor([&] {
        QCoreApplication::processEvents();
        return !dialog.findChild<QLabel*>("1005")->text().isEmpty();
      }));
      dialog.findChild<QPushButton*>("2")->click();
      EXPECT_TRUE(dialog.isVisible());
      dialog.findChild<QPushButton*>("2")->click();
    });
    result = dialog.run();
    // The timer starts only after run() returns, so the 2 s limit measures the dialog's
    // destruction at the closing brace, which must stop the worker even though the server is still
    // holding the response.
    timer.start();
  }  // the dialog stops the worker
  EXPECT_LT(timer.elapsed(), 2000);
  EXPECT_EQ(result, win::IDCANCEL);
  auto asked = w.ui.asked();
  ASSERT_GE(asked.size(), 2u);
  EXPECT_EQ(asked[0].text, "Do you want to abort download of the selected components?");
  EXPECT_EQ(asked[0].caption, "Confirmation");
  // Only the temporary file is left; nothing under the target name.
  EXPECT_FALSE(fs::exists(w.appDir / "_LumivantInstallData" / "Readme" / "big.zip"));
}

// Abort keeps what came; the same download opened again goes on from there,
// and its bar starts where the first one stopped.
TEST(DownloadDialog, AnAbortedDownloadGoesOnWhereItStoppedWhenOpenedAgain) {
  test::TestWorld w;
  test::TestHttpServer server;
  const std::string body = test::patternBody(1 << 20);
  std::atomic<int> served{0};
  server.routes().Get("/files/big.zip", [&](const httplib::Request&, httplib::Response& res) {
    res.set_header("ETag", "\"big\"");
    // The first answer stalls after 300 KB; later ones send what is asked
    // (the library cuts the body to the range).
    if (served++ > 0) return res.set_content(body, "application/zip");
    res.set_content_provider(body.size(), "application/zip",
                             [&](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                               // The provider writes from offset up to 300 KB. When it is called
                               // again at or past 300 KB, it holds until the server stops and
                               // returns false, which ends that response.
                               if (offset >= 300 * 1024) {
                                 server.holdUntilStopped();
                                 return false;
                               }
                               return sink.write(body.data() + offset, 300 * 1024 - offset);
                             });
  });
  server.start();
  const fs::path folder = w.appDir / "_LumivantInstallData" / "Readme";
  DDownloadAndInstallComponent first(w.context, 1, 1, recordFor(w, server, "big.zip"), true, false, true);
  w.ui.answer(win::IDYES);
  {
    ProgressDialog dialog(first, true);
    QTimer::singleShot(0, &dialog, [&] {
      ASSERT_TRUE(test::waitFor([&] {
        QCoreApplication::processEvents();
        std::error_code ec;
        // Waits until the handler is holding and big.ziptmp already has data, so the abort leaves
        // a partial file on disk.
        return server.stalledHandlers() > 0 && fs::file_size(folder / "big.ziptmp", ec) > 0 && !ec;
      }));
      dialog.findChild<QPushButton*>("2")->click();
    });
    EXPECT_EQ(dialog.run(), win::IDCANCEL);
  }
  EXPECT_FALSE(fs::exists(folder / "big.zip"));
  // The size kept becomes the expected start of the resumed range. For example, 307200 bytes kept
  // gives "bytes=307200-".
  const auto kept = fs::file_size(folder / "big.ziptmp");

  DDownloadAndInstallComponent again(w.context, 1, 1, recordFor(w, server, "big.zip"), true, false, true);
  ProgressDialog dialog(again, true);
  EXPECT_EQ(dialog.run(), win::IDOK);
  EXPECT_TRUE(test::readFile(folder / "big.zip") == body);
  const auto requests = server.requests();
  // Exactly two requests: the second session asks only for the rest and does not fetch the whole
  // file again.
  ASSERT_EQ(requests.size(), 2u);
  const auto range = requests[1].headers.find("Range");
  ASSERT_NE(range, requests[1].headers.end());
  EXPECT_EQ(range->second, "bytes=" + std::to_string(kept) + "-");
}
