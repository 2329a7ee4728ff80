/*
 * Tests the two download forms against a local HTTP server. downloadFile returns a numeric code
 * and shows no message box. downloadWithProgress takes a DownloadRequest, reports to a
 * DownloadProgress, returns a DownloadOutcome and shows one box on failure when showErrors is set.
 * Both move any present target to the name with bk appended, fetch the body into the name with tmp
 * appended, then rename that into place; an abort keeps the partial temporary and a resume record.
 * When a host publishes a signed SHA256SUMS list, bodies are checked against it under the
 * context's trust policy.
 */
#include "engine/http_download.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <thread>

#include "core/start_up.h"
#include "engine/download_trust.h"
#include "platform/win_types.h"
#include "support/recording_progress.h"
#include "support/test_support.h"
#include "support/test_http_server.h"
#include "vendor_world/list_signer.h"

namespace fs = std::filesystem;
using namespace lv;

namespace {

using test::RecordingProgress;

// Every test gets a fresh world with the folder C:\Downloads already made; the shared progress
// recorder accumulates the calls of every fetchWithProgress made in one test.
class HttpDownload : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(files.createDirectories(folder)); }

  // Downloads under the given name into the fixture folder, sharing the fixture's abort flag.
  int fetch(const std::string& url, const std::string& name = "file.bin") {
    return downloadFile(w.context, folder, name, abort, url);
  }
  DownloadOutcome fetchWithProgress(const std::string& url, bool showErrors = true, bool redownload = false,
                                    const std::string& name = "file.bin") {
    // Fields in order: url, paths, redownload, a flag every test here leaves false, then
    // showErrors.
    DownloadRequest request{url, downloadPathsFor(folder, name), redownload, false, showErrors};
    return downloadWithProgress(w.context, request, progress, abort);
  }
  std::string content(const std::string& path) {
    std::string out;
    files.readFile(path, out);
    return out;
  }
  bool exists(const std::string& path) { return fileExists(files, path); }
  // The texts of the boxes shown, each checked to carry the framework caption.
  std::vector<std::string> messages() {
    std::vector<std::string> out;
    for (const auto& a : w.ui.asked()) {
      // Only message boxes count; the credentials prompt and other kinds are skipped.
      if (a.kind != "messageBox") continue;
      EXPECT_EQ(a.caption, w.context.frameworkCaption());
      EXPECT_EQ(a.style, win::MB_OK);
      out.push_back(a.text);
    }
    return out;
  }

  test::TestWorld w;
  test::TestHttpServer server;
  // The world's file system: Windows-style paths such as C:\Downloads map to host files, as
  // hostPath shows in a later test.
  platform::Files& files = w.context.files();
  std::atomic<bool> abort{false};
  RecordingProgress progress;
  const std::string folder = "C:\\Downloads";
  const DownloadPaths paths = downloadPathsFor(folder, "file.bin");
};

using Calls = std::vector<std::string>;
using Texts = std::vector<std::string>;

}  // namespace

// The suffixes go after the full name, extension included, so file.bin gives file.bintmp and
// file.binbk.
TEST_F(HttpDownload, PathsAreTheTargetWithTmpAndBkAppended) {
  EXPECT_EQ(paths.target, "C:\\Downloads\\file.bin");
  EXPECT_EQ(paths.temporary, "C:\\Downloads\\file.bintmp");
  EXPECT_EQ(paths.backup, "C:\\Downloads\\file.binbk");
}

TEST_F(HttpDownload, BodiesArriveWholeWithAndWithoutContentLength) {
  // 250 KB exactly: reports once more than 100 KB and 200 KB are in, none
  // for the last part.
  const std::string body = test::patternBody(250 * 1024);
  server.serve("/with", body);
  server.serveWithoutLength("/without", body);
  server.start();
  struct Case {
    const char* path;
    Calls calls;
  };
  // The recorder gives sizes and amounts in KB: 256000 bytes read as size 250, with progress at
  // 100 and 200. Without Content-Length the size is 0, yet progress still comes.
  const Case cases[] = {
      {"/with", {"size 250", "progress 100", "progress 200", "completed"}},
      {"/without", {"size 0", "progress 100", "progress 200", "completed"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ASSERT_EQ(fetch(server.url(c.path)), kDownloadSucceeded);
    EXPECT_TRUE(content(paths.target) == body);
    EXPECT_FALSE(exists(paths.temporary));
    ASSERT_TRUE(files.deleteFile(paths.target));

    // A fresh recorder keeps each case's calls apart from the fixture's.
    RecordingProgress fresh;
    DownloadRequest request{server.url(c.path), paths, false, false, true};
    ASSERT_EQ(downloadWithProgress(w.context, request, fresh, abort), DownloadOutcome::Completed);
    EXPECT_EQ(fresh.calls(), c.calls);
    EXPECT_TRUE(content(paths.target) == body);
    EXPECT_FALSE(exists(paths.temporary));
    EXPECT_FALSE(exists(paths.backup));
    ASSERT_TRUE(files.deleteFile(paths.target));
  }
  EXPECT_TRUE(messages().empty());
  // Every request, from either form and all four downloads, carries User-Agent Internet Session
  // and neither Accept nor Authorization.
  for (const auto& seen : server.requests()) {
    const auto agent = seen.headers.find("User-Agent");
    ASSERT_NE(agent, seen.headers.end());
    EXPECT_EQ(agent->second, "Internet Session");
    EXPECT_EQ(seen.headers.count("Accept"), 0u);
    EXPECT_EQ(seen.headers.count("Authorization"), 0u);
  }
}

TEST_F(HttpDownload, AnswersOtherThan200FailWithTheirCodesAndTexts) {
  for (int status : {301, 302, 303, 401, 404, 500}) {
    // Each status gets its own route; redirects point at /elsewhere, which must never be
    // requested, and 401 asks for a Basic login.
    server.routes().Get("/status/" + std::to_string(status), [status](const httplib::Request&, httplib::Response& res) {
      res.status = status;
      if (status / 100 == 3) res.set_header("Location", "/elsewhere");
      if (status == 401) res.set_header("WWW-Authenticate", "Basic realm=\"files\"");
      res.set_content("no", "text/plain");
    });
  }
  server.serve("/elsewhere", "followed");
  server.start();
  struct Case {
    int status;
    int code;
    const char* text;
  };
  const Case cases[] = {
      {301, kDownloadRedirected, "Error - Server Redirection"},
      {302, kDownloadRedirected, "Error - Server Redirection"},
      {303, kDownloadRedirected, "Error - Server Redirection"},
      {401, kDownloadLoginRejected, "Error - Login rejected by the server"},  // the login is cancelled
      {404, kDownloadHttpError, "Server responded with HTTP error - 404"},
      {500, kDownloadHttpError, "Server responded with HTTP error - 500"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    w.ui.clear();
    const std::string url = server.url("/status/" + std::to_string(c.status));
    // downloadFile fails with the code alone; the box with the text comes only from the dialog
    // form with showErrors set.
    EXPECT_EQ(fetch(url), c.code);
    EXPECT_TRUE(messages().empty());

    RecordingProgress shown;
    DownloadRequest request{url, paths, false, false, true};
    EXPECT_EQ(downloadWithProgress(w.context, request, shown, abort), DownloadOutcome::Failed);
    EXPECT_EQ(shown.calls(), Calls{"failed"});
    EXPECT_EQ(messages(), Texts{std::string("Error. Unable to download file - ") + c.text});

    w.ui.clear();
    RecordingProgress silent;
    request.showErrors = false;
    // With showErrors false the same failure shows no box, and neither target nor temporary is
    // left behind.
    EXPECT_EQ(downloadWithProgress(w.context, request, silent, abort), DownloadOutcome::Failed);
    EXPECT_EQ(silent.calls(), Calls{"failed"});
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(exists(paths.target));
    EXPECT_FALSE(exists(paths.temporary));
  }
  for (const auto& seen : server.requests()) EXPECT_NE(seen.path, "/elsewhere");
}

TEST_F(HttpDownload, UrlsThatAreNotPlainHttpFailWithoutARequest) {
  server.start();
  struct Case {
    std::string url;
    int code;
    const char* text;
  };
  // Refused before connecting: no host, no scheme or a port above 65535 count as invalid, while
  // https and ftp are valid but not HTTP. The count check after the loop shows that no case
  // reached the server.
  const Case cases[] = {
      {"not a url", kDownloadInvalidUrl, "Error - Invalid URL"},
      {"http://", kDownloadInvalidUrl, "Error - Invalid URL"},
      {"http://127.0.0.1:99999/x", kDownloadInvalidUrl, "Error - Invalid URL"},
      {"https://127.0.0.1:" + std::to_string(server.port()) + "/x", kDownloadNotHttp,
       "Error - Server does not provide HTTP service"},
      {"ftp://127.0.0.1:" + std::to_string(server.port()) + "/x", kDownloadNotHttp,
       "Error - Server does not provide HTTP service"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    w.ui.clear();
    EXPECT_EQ(fetch(c.url), c.code);
    RecordingProgress shown;
    DownloadRequest request{c.url, paths, false, false, true};
    EXPECT_EQ(downloadWithProgress(w.context, request, shown, abort), DownloadOutcome::Failed);
    EXPECT_EQ(messages(), Texts{std::string("Error. Unable to download file - ") + c.text});
  }
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(HttpDownload, ConnectionFailuresAndShortBodiesAreInternetErrors) {
  server.serveCutShort("/short", test::patternBody(100000), 40000);
  server.start();
  struct Case {
    std::string url;
    const char* text;
  };
  // A closed port and a body cut at 40000 of 100000 bytes both give kDownloadInternetError, told
  // apart only by the message.
  const Case cases[] = {
      {"http://127.0.0.1:" + std::to_string(test::closedPort()) + "/x",
       "A connection with the server could not be established"},
      {server.url("/short"), "The connection with the server was terminated abnormally"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    w.ui.clear();
    EXPECT_EQ(fetch(c.url), kDownloadInternetError);
    EXPECT_FALSE(exists(paths.target));
    RecordingProgress shown;
    DownloadRequest request{c.url, paths, false, false, true};
    EXPECT_EQ(downloadWithProgress(w.context, request, shown, abort), DownloadOutcome::Failed);
    // Progress may be reported before the cut, so only the last call is checked.
    EXPECT_EQ(shown.calls().back(), "failed");
    EXPECT_EQ(messages(), Texts{std::string("Error. Unable to download file - ") + c.text});
    EXPECT_FALSE(exists(paths.target));
  }
}

// The first request gets 401 and prompts for credentials naming the host; the request is then
// repeated once with them. A wrong password draws a second 401 that fails as an HTTP error instead
// of prompting again, so each case makes exactly two requests and one prompt.
TEST_F(HttpDownload, ALoginIsAskedOnceAndTheRequestRepeatedOnce) {
  const std::string body = "secret file";
  server.routes().Get("/private", [&](const httplib::Request& req, httplib::Response& res) {
    if (req.get_header_value("Authorization") == test::basicAuthorization("user", "right")) {
      res.set_content(body, "application/octet-stream");
      return;
    }
    res.status = 401;
    res.set_header("WWW-Authenticate", "Basic realm=\"files\"");
  });
  server.start();
  struct Case {
    const char* password;
    int code;
  };
  const Case cases[] = {{"right", kDownloadSucceeded}, {"wrong", kDownloadHttpError}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.password);
    w.ui.clear();
    const std::size_t before = server.requestCount();
    w.ui.answerCredentials(std::make_pair(std::string("user"), std::string(c.password)));
    EXPECT_EQ(fetch(server.url("/private")), c.code);
    if (c.code == kDownloadSucceeded) {
      EXPECT_EQ(content(paths.target), body);
    }
    EXPECT_EQ(server.requestCount() - before, 2u);
    const auto asked = w.ui.asked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, "credentials");
    EXPECT_EQ(asked[0].text, "127.0.0.1");
  }
}

TEST_F(HttpDownload, TheTemporaryPathMayHave259CharactersButNot260) {
  server.serve("/f", "fresh");
  server.start();
  // Worked: C:\Downloads is 12 characters, so longFolder is 213 and fits is 259 - 213 - 1 - 3 =
  // 42, giving 213 + 1 + 42 + 3 = 259 for the temporary path.
  const std::string longFolder = folder + "\\" + std::string(200, 'a');
  ASSERT_TRUE(files.createDirectories(longFolder));
  // folder + "\\" + name + "tmp"
  const std::size_t fits = 259 - longFolder.size() - 1 - 3;
  const std::string fitting(fits, 'n');
  const std::string tooLong(fits + 1, 'n');
  ASSERT_EQ(downloadPathsFor(longFolder, fitting).temporary.size(), 259u);

  EXPECT_EQ(downloadFile(w.context, longFolder, fitting, abort, server.url("/f")), kDownloadSucceeded);
  EXPECT_EQ(content(downloadPathsFor(longFolder, fitting).target), "fresh");

  // Nothing is touched: the present file stays, no backup, no request.
  const DownloadPaths refused = downloadPathsFor(longFolder, tooLong);
  ASSERT_TRUE(files.writeFile(refused.target, "old"));
  const std::size_t requests = server.requestCount();
  // One more character makes the temporary path 260, and the call is refused before the present
  // file is moved or a request is sent.
  EXPECT_EQ(downloadFile(w.context, longFolder, tooLong, abort, server.url("/f")), kDownloadPathTooLong);
  EXPECT_EQ(content(refused.target), "old");
  EXPECT_FALSE(exists(refused.backup));

  // The dialog form reports the failure before it shows why, then stays
  // until it is stopped.
  std::size_t shownBeforeFailure = 99;
  // Counting boxes inside the failed callback shows none was up yet; setting abort there is what
  // lets the dialog form return.
  progress.whenFailed = [&] {
    shownBeforeFailure = messages().size();
    abort = true;
  };
  DownloadRequest request{server.url("/f"), refused, true, false, true};
  EXPECT_EQ(downloadWithProgress(w.context, request, progress, abort), DownloadOutcome::Failed);
  EXPECT_EQ(shownBeforeFailure, 0u);
  EXPECT_EQ(progress.calls(), Calls{"failed"});
  EXPECT_EQ(messages(), Texts{kDownloadPathTooLongMessage});
  EXPECT_EQ(content(refused.target), "old");
  EXPECT_EQ(server.requestCount(), requests);
}

TEST_F(HttpDownload, ThePresentFileRotatesIntoTheBackup) {
  int served = 0;
  server.routes().Get("/f", [&](const httplib::Request&, httplib::Response& res) {
    // Each answer is numbered, so the backup shows which copy was rotated out.
    res.set_content("copy " + std::to_string(++served), "text/plain");
  });
  server.start();
  ASSERT_TRUE(files.writeFile(paths.target, "original"));
  // A read-only target moves aside like any other.
  ASSERT_TRUE(files.setAttributes(paths.target, win::FILE_ATTRIBUTE_READONLY));

  ASSERT_EQ(fetch(server.url("/f")), kDownloadSucceeded);
  EXPECT_EQ(content(paths.target), "copy 1");
  EXPECT_EQ(content(paths.backup), "original");
  // The second fetch replaces the old backup with copy 1.
  ASSERT_EQ(fetch(server.url("/f")), kDownloadSucceeded);
  EXPECT_EQ(content(paths.target), "copy 2");
  EXPECT_EQ(content(paths.backup), "copy 1");
  EXPECT_FALSE(exists(paths.temporary));
}

TEST_F(HttpDownload, ATargetThatCanBeNeitherMovedNorDeletedIsTheResult) {
  server.serve("/f", "fresh");
  server.start();
  // A folder under the target name, and a folder in the backup's place.
  ASSERT_TRUE(files.createDirectories(paths.target + "\\inside"));
  ASSERT_TRUE(files.createDirectories(paths.backup + "\\inside"));
  // Neither folder can be renamed over or deleted as a file, so the target stays, and the call
  // still returns success without a request.
  EXPECT_EQ(fetch(server.url("/f")), kDownloadSucceeded);
  EXPECT_EQ(server.requestCount(), 0u);
  EXPECT_TRUE(files.getAttributes(paths.target) & win::FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(HttpDownload, TheDialogFormRefreshesOnlyWhenAsked) {
  server.serve("/f", "fresh");
  server.start();
  const std::string closed = "http://127.0.0.1:" + std::to_string(test::closedPort()) + "/f";
  struct Case {
    const char* name;
    std::string url;
    bool redownload;
    DownloadOutcome outcome;
    const char* target;  // nullptr: none
    const char* backup;
    std::size_t requests;
  };
  // Without redownload a present target is accepted with no request. With it, the target moves to
  // the backup first, so a refresh that cannot connect leaves only the backup.
  const Case cases[] = {
      {"present file kept", server.url("/f"), false, DownloadOutcome::Completed, "old", nullptr, 0},
      {"refreshed", server.url("/f"), true, DownloadOutcome::Completed, "fresh", "old", 1},
      {"refresh failed", closed, true, DownloadOutcome::Failed, nullptr, "old", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with the target alone.
    if (exists(paths.backup)) {
      ASSERT_TRUE(files.deleteFile(paths.backup));
    }
    ASSERT_TRUE(files.writeFile(paths.target, "old"));
    const std::size_t before = server.requestCount();
    EXPECT_EQ(fetchWithProgress(c.url, false, c.redownload), c.outcome);
    EXPECT_EQ(content(paths.target), c.target ? c.target : "");
    EXPECT_EQ(exists(paths.target), c.target != nullptr);
    EXPECT_EQ(content(paths.backup), c.backup ? c.backup : "");
    EXPECT_EQ(exists(paths.backup), c.backup != nullptr);
    EXPECT_EQ(server.requestCount() - before, c.requests);
  }
}

TEST_F(HttpDownload, AnAbortLeavesOnlyThePartialTemporaryFileEvenWhenTheServerStalls) {
  const std::string body = test::patternBody(1024 * 1024);
  // The server sends up to 300000 bytes of the 1 MiB body, then holds back the rest.
  server.serveStalling("/stall", body, 300000);
  server.start();
  int stalls = 0;
  for (bool dialogForm : {false, true}) {
    SCOPED_TRACE(dialogForm ? "dialog form" : "file form");
    abort = false;
    RecordingProgress heard;
    std::atomic<bool> finished{false};
    int code = 0;
    DownloadOutcome outcome = DownloadOutcome::Completed;
    std::thread worker([&] {
      if (dialogForm) {
        DownloadRequest request{server.url("/stall"), paths, false, false, true};
        outcome = downloadWithProgress(w.context, request, heard, abort);
      } else {
        code = fetch(server.url("/stall"));
      }
      finished = true;
    });
    // Stalled, with the body under way into the temporary file.
    ASSERT_TRUE(test::waitFor([&] { return server.stalledHandlers() > stalls && files.fileSize(paths.temporary) > 0; }));
    // stalledHandlers counts over both runs, so the wait above needed one more stall than before;
    // the counter is raised to match.
    ++stalls;
    abort = true;
    // The server holds the rest of its answer for a minute.
    const bool returned = test::waitFor([&] { return finished.load(); }, std::chrono::seconds(5));
    worker.join();
    EXPECT_TRUE(returned);
    if (dialogForm) {
      EXPECT_EQ(outcome, DownloadOutcome::Aborted);
      // Only the size, 1024 KB for the 1 MiB body, and progress may come; there is no completed or
      // failed call.
      for (const auto& call : heard.calls()) EXPECT_TRUE(call == "size 1024" || call.starts_with("progress"));
    } else {
      EXPECT_EQ(code, kDownloadAborted);
    }
    EXPECT_FALSE(exists(paths.target));
    ASSERT_TRUE(exists(paths.temporary));
    const std::string partial = content(paths.temporary);
    EXPECT_LE(partial.size(), 300000u);
    // The kept bytes match the start of the body.
    EXPECT_TRUE(body.compare(0, partial.size(), partial) == 0);
    EXPECT_TRUE(messages().empty());
    // With a record of what it is, for the next download to go on from.
    EXPECT_TRUE(exists(resumeRecordPath(paths)));
    ASSERT_TRUE(files.deleteFile(paths.temporary));
  }
}

TEST_F(HttpDownload, AnAbortBeforeTheRequestSendsNothing) {
  server.serve("/f", "fresh");
  server.start();
  // With abort already set, neither form sends a request, reports progress or creates the
  // temporary file.
  abort = true;
  EXPECT_EQ(fetch(server.url("/f")), kDownloadAborted);
  EXPECT_EQ(fetchWithProgress(server.url("/f")), DownloadOutcome::Aborted);
  EXPECT_TRUE(progress.calls().empty());
  EXPECT_EQ(server.requestCount(), 0u);
  EXPECT_FALSE(exists(paths.temporary));
}

TEST_F(HttpDownload, AFinishedFileThatCannotTakeItsNameIsAFailedMove) {
  // The target name turns into a folder while the body is on its way.
  const fs::path hostTarget = files.hostPath(paths.target);
  // The handler makes a folder at the target's host path on every request, so the finished
  // temporary cannot be renamed into place.
  server.routes().Get("/f", [&](const httplib::Request&, httplib::Response& res) {
    fs::create_directories(hostTarget / "inside");
    res.set_content("fresh", "text/plain");
  });
  server.start();
  // downloadFile keeps the whole body in the temporary file when the final move fails.
  EXPECT_EQ(fetch(server.url("/f")), kDownloadMoveFailed);
  EXPECT_EQ(content(paths.temporary), "fresh");
  fs::remove_all(hostTarget);
  // Removing the folder does not help: the handler makes it again, so the dialog form fails the
  // same way after reporting size 0 for the five-byte body.
  EXPECT_EQ(fetchWithProgress(server.url("/f")), DownloadOutcome::Failed);
  EXPECT_EQ(progress.calls(), (Calls{"size 0", "failed"}));
  EXPECT_EQ(messages(), Texts{kDownloadProcessFailedMessage});
}

TEST_F(HttpDownload, ATemporaryFileThatCannotBeMadeIsUnexpected) {
  server.serve("/f", "fresh");
  server.start();
  // With a folder in the temporary's place, both forms fail before any progress or message, and no
  // target appears.
  ASSERT_TRUE(files.createDirectories(paths.temporary));
  EXPECT_EQ(fetch(server.url("/f")), kDownloadUnexpectedError);
  EXPECT_EQ(fetchWithProgress(server.url("/f")), DownloadOutcome::Unexpected);
  EXPECT_TRUE(progress.calls().empty());
  EXPECT_TRUE(messages().empty());
  EXPECT_FALSE(exists(paths.target));
}

TEST_F(HttpDownload, PathsAreSentAsWrittenBlanksIncluded) {
  server.serve("/lumivant/files/python 26/python-2.6.6.msi", "msi");
  server.start();
  ASSERT_EQ(fetch(server.url("/lumivant/files/python 26/python-2.6.6.msi")), kDownloadSucceeded);
  EXPECT_EQ(content(paths.target), "msi");
  ASSERT_EQ(server.requestCount(), 1u);
  // The blank goes out percent-encoded as %20.
  EXPECT_EQ(server.requests()[0].target, "/lumivant/files/python%2026/python-2.6.6.msi");
}

TEST_F(HttpDownload, TheSystemProxyCarriesTheRequest) {
  // The test's server plays the proxy; the named host is never looked up.
  server.routes().Get(".*", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("via proxy", "text/plain");
  });
  server.start();
  ::setenv("http_proxy", server.url("").c_str(), 1);
  // http_proxy is set just for this fetch and cleared before the assertion, so a failed fetch
  // still leaves no proxy for later tests.
  const int code = fetch("http://downloads.lumivant.invalid/lumivant/file.bin");
  ::unsetenv("http_proxy");
  ASSERT_EQ(code, kDownloadSucceeded);
  EXPECT_EQ(content(paths.target), "via proxy");
  ASSERT_EQ(server.requestCount(), 1u);
  // Through a proxy the request line carries the absolute URL, not just the path.
  EXPECT_EQ(server.requests()[0].target, "http://downloads.lumivant.invalid/lumivant/file.bin");
}

TEST_F(HttpDownload, DownloadFileHoldsTheBodyAgainstTheHostsSignedListFetchedOnce) {
  const std::string body = test::patternBody(300 * 1024);
  Sha256Hasher hasher;
  hasher.update(body);
  const Sha256 hash = hasher.finish();
  // Lines take the form hex digest, two spaces, file name; both names carry the digest of the
  // unchanged body.
  const std::string list = toHex(hash.data(), hash.size()) + "  good.exe\n" + toHex(hash.data(), hash.size()) +
                           "  bad.exe\n";
  server.serve("/SHA256SUMS", list);
  server.serve("/SHA256SUMS.minisig", vendor::signatureText(vendor::developmentSecretKey(), list, "file:SHA256SUMS"));
  server.serve("/good.exe", body);
  std::string changed = body;
  // One flipped bit at byte 1000 makes bad.exe differ from its listed digest.
  changed[1000] ^= 0x20;
  server.serve("/bad.exe", changed);
  server.serve("/unlisted.exe", body);
  server.start();

  EXPECT_EQ(fetch(server.url("/good.exe"), "good.exe"), kDownloadSucceeded);
  EXPECT_EQ(content(folder + "\\good.exe"), body);
  // The mismatch can only be found once the body has arrived, and the temporary file is removed
  // along with it.
  EXPECT_EQ(fetch(server.url("/bad.exe"), "bad.exe"), kDownloadUntrusted);
  EXPECT_FALSE(exists(folder + "\\bad.exe"));
  EXPECT_FALSE(exists(folder + "\\bad.exetmp"));
  // Not listed: fetched under prefer, refused under require before any byte.
  EXPECT_EQ(fetch(server.url("/unlisted.exe"), "unlisted.exe"), kDownloadSucceeded);
  // The list and its signature once, then one request per file.
  EXPECT_EQ(server.signedListRequestCount(), 2u);
  // requestCount leaves out the list and signature, so it counts good, bad and unlisted: 3.
  EXPECT_EQ(server.requestCount(), 3u);
  w.context.trust->policy = VerifyPolicy::Require;
  EXPECT_EQ(fetch(server.url("/unlisted.exe"), "again.exe"), kDownloadUntrusted);
  // Under Require the unlisted file is refused with no further request.
  EXPECT_EQ(server.requestCount(), 3u);
  EXPECT_FALSE(exists(folder + "\\again.exe"));
}

TEST_F(HttpDownload, AListThatDoesNotVerifyFailsEveryDownloadOfItsHost) {
  const std::string body = "installer";
  Sha256Hasher hasher;
  hasher.update(body);
  const Sha256 hash = hasher.finish();
  const std::string list = toHex(hash.data(), hash.size()) + "  setup.exe\n";
  // Signed by a key nobody trusts.
  server.serve("/SHA256SUMS", list);
  // The key is freshly made, so the signature verifies with no trusted key.
  server.serve("/SHA256SUMS.minisig", vendor::signatureText(vendor::newSecretKey(), list, "file:SHA256SUMS"));
  server.serve("/setup.exe", body);
  server.start();
  // Under both Prefer and Require, a list that fails to verify blocks every download from its
  // host, in both forms.
  for (VerifyPolicy policy : {VerifyPolicy::Prefer, VerifyPolicy::Require}) {
    w.context.trust->policy = policy;
    EXPECT_EQ(fetch(server.url("/setup.exe"), "setup.exe"), kDownloadUntrusted);
    EXPECT_EQ(fetchWithProgress(server.url("/setup.exe"), true, false, "setup.exe"), DownloadOutcome::Failed);
    EXPECT_FALSE(exists(folder + "\\setup.exe"));
  }
  EXPECT_EQ(messages().back(),
            "Error. Unable to download file - the vendor's signed list does not verify with a trusted key");
  // Only Off skips the list, and the same file then downloads.
  w.context.trust->policy = VerifyPolicy::Off;
  EXPECT_EQ(fetch(server.url("/setup.exe"), "setup.exe"), kDownloadSucceeded);
}
