/*
 * Exercises the HTTP transport against local servers: URL splitting, status and headers read by
 * open before any body, a body streamed through receive to a consumer callback, and the ways a
 * transfer ends early through the abort flag, a refusing consumer, a stall, a cut-off, a slow
 * trickle, a non-HTTP answer or a closed port. Each transport takes a shared atomic abort flag
 * when it is built. open must succeed before receive is called, and each open on the same
 * transport starts a new request. Failures are checked through both the Result and the code from
 * platform::lastError.
 */
#include "platform/http_transport.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/last_error.h"
#include "platform/win_types.h"
#include "support/test_support.h"
#include "support/loopback_server.h"
#include "support/test_http_server.h"

using namespace lv;
using platform::HttpTransport;
using platform::ParsedUrl;

namespace {

// Uses EXPECT rather than ASSERT, so a URL that fails to split keeps the test going with a default
// ParsedUrl, and the failure shows up again later in open.
ParsedUrl parsed(const std::string& url) {
  ParsedUrl out;
  EXPECT_TRUE(platform::parseUrl(url, out)) << url;
  return out;
}

// Takes the whole body into `into`.
HttpTransport::Result receiveInto(HttpTransport& transport, std::string& into) {
  // Returning true keeps the transfer going; a callback that returns false is how a consumer stops
  // it, as the second test checks.
  return transport.receive([&](std::string_view data) {
    into.append(data);
    return true;
  });
}

}  // namespace

TEST(HttpTransport, ParsesUrlsAsTheFrameworkSplitsThem) {
  struct Case {
    const char* url;
    const char* scheme;
    const char* server;
    unsigned port;
    const char* object;
  };
  // In these cases the scheme is lowered, user and password are dropped, the default port follows
  // the scheme, a bracketed IPv6 host keeps its brackets, an absent path becomes "/" and a blank
  // inside the path stays as it is.
  const Case cases[] = {
      {"http://downloads.example/lumivant/files/python 26/x.msi", "http", "downloads.example", 80,
       "/lumivant/files/python 26/x.msi"},
      {"HTTP://Host:8080", "http", "Host", 8080, "/"},
      {"http://user:pw@host:81/a?b=c", "http", "host", 81, "/a?b=c"},
      {"https://host/x", "https", "host", 443, "/x"},
      {"ftp://host/x", "ftp", "host", 21, "/x"},
      {"http://[::1]:8000/x", "http", "[::1]", 8000, "/x"},
  };
  for (const auto& c : cases) {
    ParsedUrl url;
    ASSERT_TRUE(platform::parseUrl(c.url, url)) << c.url;
    EXPECT_EQ(url.scheme, c.scheme) << c.url;
    EXPECT_EQ(url.server, c.server) << c.url;
    EXPECT_EQ(url.port, c.port) << c.url;
    EXPECT_EQ(url.object, c.object) << c.url;
  }
  // These are rejected: no scheme separator, no host, an empty host before a port, a port above
  // 65535, a port with a non-digit, an empty scheme and a scheme that starts with a digit.
  for (const char* notUrl : {"no url at all", "http://", "http://:80/x", "http://host:99999/x", "http://host:8x/x",
                             "://host/x", "1http://host/x"}) {
    ParsedUrl url;
    EXPECT_FALSE(platform::parseUrl(notUrl, url)) << notUrl;
  }
}

TEST(HttpTransport, StatusAndLengthComeBeforeTheBody) {
  test::TestHttpServer server;
  const std::string body = test::patternBody(300000);
  server.serve("/file.bin", body);
  server.routes().Get("/moved", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("/file.bin", 302);
  });
  server.start();

  std::atomic<bool> abort{false};
  HttpTransport transport("Internet Session", abort);
  // open returns once status and headers are in, before any body is read; the 302 comes back as
  // the status with its location, and the header name is looked up in lower case here.
  ASSERT_EQ(transport.open(parsed(server.url("/moved"))), HttpTransport::Result::Ok);
  EXPECT_EQ(transport.status(), 302);
  EXPECT_EQ(transport.header("location"), "/file.bin");

  ASSERT_EQ(transport.open(parsed(server.url("/file.bin"))), HttpTransport::Result::Ok);
  EXPECT_EQ(transport.status(), 200);
  EXPECT_EQ(transport.header("Content-Length"), "300000");
  std::string received;
  // 300000 bytes arrive over many callback calls, so only the appended whole is compared.
  EXPECT_EQ(receiveInto(transport, received), HttpTransport::Result::Ok);
  EXPECT_TRUE(received == body);

  // A consumer that has had enough stops the transfer.
  ASSERT_EQ(transport.open(parsed(server.url("/file.bin"))), HttpTransport::Result::Ok);
  EXPECT_EQ(transport.receive([](std::string_view) { return false; }), HttpTransport::Result::Aborted);
  // The redirect was answered, not followed.
  EXPECT_EQ(server.requestCount(), 3u);
}

TEST(HttpTransport, ABodyThatStallsOrBreaksOffEndsTheTransfer) {
  test::TestHttpServer server;
  // The stalling route sends 5000 of 100000 bytes and then holds; the cut-short route sends 30000
  // and then closes. The cases expect those byte counts.
  server.serveStalling("/stall", test::patternBody(100000), 5000);
  server.serveCutShort("/short", test::patternBody(100000), 30000);
  server.start();
  struct Case {
    const char* path;
    bool abortWhenStalled;
    HttpTransport::Result result;
    std::uint32_t error;
    std::size_t sent;
  };
  const Case cases[] = {
      {"/stall", true, HttpTransport::Result::Aborted, win::ERROR_INTERNET_OPERATION_CANCELLED, 5000},
      {"/short", false, HttpTransport::Result::Failed, win::ERROR_INTERNET_CONNECTION_ABORTED, 30000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::atomic<bool> abort{false};
    HttpTransport transport("Internet Session", abort);
    ASSERT_EQ(transport.open(parsed(server.url(c.path))), HttpTransport::Result::Ok);
    std::atomic<bool> ended{false};
    HttpTransport::Result result = HttpTransport::Result::Ok;
    std::uint32_t error = 0;
    std::string received;
    // receive blocks, so it runs on its own thread while this thread sets the abort flag; the
    // error code is read on that same thread right after receive returns.
    std::thread reader([&] {
      result = receiveInto(transport, received);
      error = platform::lastError();
      ended = true;
    });
    if (c.abortWhenStalled) {
      // The flag is set only once the server holds a stalled handler, so the abort reaches a
      // receive that is already waiting for data.
      EXPECT_TRUE(test::waitFor([&] { return server.stalledHandlers() > 0; }));
      abort = true;
    }
    // The stalled server would hold its answer for a minute.
    const bool returned = test::waitFor([&] { return ended.load(); }, std::chrono::seconds(5));
    reader.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(error, c.error);
    // For the aborted case only an upper bound is checked; the cut-short case must deliver all
    // 30000 bytes before it fails.
    EXPECT_LE(received.size(), c.sent);
    if (!c.abortWhenStalled) {
      EXPECT_EQ(received.size(), c.sent);
    }
  }
}

// A server that trickles the body keeps no download alive: slower than the
// limit for its time is the time-out.
TEST(HttpTransport, ATricklingBodyTimesOut) {
  test::TestHttpServer server;
  // A few bytes a second, until the client hangs up.
  server.servePaced("/slow", std::string(1024 * 1024, 'x'), 2, std::chrono::milliseconds(200));
  server.start();
  std::atomic<bool> abort{false};
  HttpTransport transport("Internet Session", abort);
  // The limit set here makes a body slower than it fail with ERROR_INTERNET_TIMEOUT; the 30-second
  // bound below checks that this happens long before the megabyte could arrive.
  transport.setSlowTransfer({1024, 2});
  ASSERT_EQ(transport.open(parsed(server.url("/slow"))), HttpTransport::Result::Ok);
  std::string body;
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(receiveInto(transport, body), HttpTransport::Result::Failed);
  EXPECT_EQ(platform::lastError(), win::ERROR_INTERNET_TIMEOUT);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
}

// What answers is no web server, or one whose headers never end: the text
// names a bad answer, not a protocol of the URL or a reset connection.
TEST(HttpTransport, AnAnswerThatIsNoHttpSaysSo) {
  std::string endless = "HTTP/1.1 200 OK\r\n";
  // About 2 MB of header lines with no blank line to end them.
  for (int i = 0; endless.size() < 2'000'000; ++i) endless += "X-Fill-" + std::to_string(i) + ": aaaaaaaaaaaaaaaa\r\n";
  const struct {
    const char* name;
    std::string answer;
  } cases[] = {
      {"another protocol's greeting", "SSH-2.0-OpenSSH_9.2\r\n"},
      {"text without a status line", "hello world\r\n\r\nbody"},
      {"header lines without end", endless},
      {"one header line of 2 MB", "HTTP/1.1 200 OK\r\nX-Long: " + std::string(2'000'000, 'a') + "\r\n\r\n"},
  };
  test::LoopbackServer server;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case replaces the text that the loopback server sends back.
    server.setResponse(c.answer);
    std::atomic<bool> abort{false};
    HttpTransport transport("Internet Session", abort);
    // Every answer fails in open, before any body, and all four map to the same message text.
    EXPECT_EQ(transport.open(parsed("http://127.0.0.1:" + std::to_string(server.port()) + "/x")),
              HttpTransport::Result::Failed);
    EXPECT_EQ(platform::internetErrorMessage(platform::lastError()),
              "The server returned an invalid or unrecognized response");
  }
}

TEST(HttpTransport, AClosedPortIsAConnectionFailure) {
  std::atomic<bool> abort{false};
  HttpTransport transport("Internet Session", abort);
  // The test relies on closedPort giving a port on which a connection is refused, so the failure
  // comes from the connect itself.
  const std::string closed = "http://127.0.0.1:" + std::to_string(test::closedPort()) + "/x";
  EXPECT_EQ(transport.open(parsed(closed)), HttpTransport::Result::Failed);
  EXPECT_EQ(platform::lastError(), win::ERROR_INTERNET_CANNOT_CONNECT);
  EXPECT_EQ(platform::internetErrorMessage(win::ERROR_INTERNET_CANNOT_CONNECT),
            "A connection with the server could not be established");
}
