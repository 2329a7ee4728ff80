#include "platform/http_transport.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/last_error.h"
#include "platform/win_types.h"
#include "support/test_support.h"
#include "test_http_server.h"

using namespace lv;
using platform::HttpTransport;
using platform::ParsedUrl;

namespace {

ParsedUrl parsed(const std::string& url) {
  ParsedUrl out;
  EXPECT_TRUE(platform::parseUrl(url, out)) << url;
  return out;
}

}  // namespace

TEST(HttpTransport, ParsesUrlsAsTheFrameworkSplitsThem) {
  struct Case {
    const char* url;
    bool ok;
    const char* scheme;
    const char* server;
    unsigned port;
    const char* object;
  };
  const Case cases[] = {
      {"http://downloads.example/lumivant/files/python 26/x.msi", true, "http", "downloads.example", 80,
       "/lumivant/files/python 26/x.msi"},
      {"HTTP://Host:8080", true, "http", "Host", 8080, "/"},
      {"http://user:pw@host:81/a?b=c", true, "http", "host", 81, "/a?b=c"},
      {"https://host/x", true, "https", "host", 443, "/x"},
      {"ftp://host/x", true, "ftp", "host", 21, "/x"},
      {"http://[::1]:8000/x", true, "http", "[::1]", 8000, "/x"},
      {"no url at all", false, "", "", 0, ""},
      {"http://", false, "", "", 0, ""},
      {"http://:80/x", false, "", "", 0, ""},
      {"http://host:99999/x", false, "", "", 0, ""},
      {"http://host:8x/x", false, "", "", 0, ""},
      {"://host/x", false, "", "", 0, ""},
      {"1http://host/x", false, "", "", 0, ""},
  };
  for (const auto& c : cases) {
    ParsedUrl url;
    EXPECT_EQ(platform::parseUrl(c.url, url), c.ok) << c.url;
    if (!c.ok) continue;
    EXPECT_EQ(url.scheme, c.scheme) << c.url;
    EXPECT_EQ(url.server, c.server) << c.url;
    EXPECT_EQ(url.port, c.port) << c.url;
    EXPECT_EQ(url.object, c.object) << c.url;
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
  ASSERT_EQ(transport.open(parsed(server.url("/moved"))), HttpTransport::Result::Ok);
  EXPECT_EQ(transport.status(), 302);
  EXPECT_EQ(transport.header("location"), "/file.bin");

  ASSERT_EQ(transport.open(parsed(server.url("/file.bin"))), HttpTransport::Result::Ok);
  EXPECT_EQ(transport.status(), 200);
  EXPECT_EQ(transport.header("Content-Length"), "300000");
  std::string received;
  EXPECT_EQ(transport.receive([&](std::string_view data) {
    received.append(data);
    return true;
  }),
            HttpTransport::Result::Ok);
  EXPECT_TRUE(received == body);

  // A consumer that has had enough stops the transfer.
  ASSERT_EQ(transport.open(parsed(server.url("/file.bin"))), HttpTransport::Result::Ok);
  EXPECT_EQ(transport.receive([](std::string_view) { return false; }), HttpTransport::Result::Aborted);
  // The redirect was answered, not followed.
  EXPECT_EQ(server.requestCount(), 3u);
}

TEST(HttpTransport, AnAbortEndsAReadThatTheServerStalls) {
  test::TestHttpServer server;
  server.serveStalling("/stall", test::patternBody(100000), 5000);
  server.start();

  std::atomic<bool> abort{false};
  HttpTransport transport("Internet Session", abort);
  ASSERT_EQ(transport.open(parsed(server.url("/stall"))), HttpTransport::Result::Ok);
  std::atomic<bool> ended{false};
  HttpTransport::Result result = HttpTransport::Result::Ok;
  std::uint32_t error = 0;
  std::size_t received = 0;
  std::thread reader([&] {
    result = transport.receive([&](std::string_view data) {
      received += data.size();
      return true;
    });
    error = platform::lastError();
    ended = true;
  });
  ASSERT_TRUE(test::waitFor([&] { return server.stalledHandlers() > 0; }));
  abort = true;
  // The server would hold its answer for a minute.
  const bool returned = test::waitFor([&] { return ended.load(); }, std::chrono::seconds(5));
  reader.join();
  EXPECT_TRUE(returned);
  EXPECT_EQ(result, HttpTransport::Result::Aborted);
  EXPECT_EQ(error, win::ERROR_INTERNET_OPERATION_CANCELLED);
  EXPECT_LE(received, 5000u);
}

TEST(HttpTransport, FailuresCarryWinInetCodes) {
  test::TestHttpServer server;
  server.serveCutShort("/short", test::patternBody(100000), 30000);
  server.start();
  std::atomic<bool> abort{false};
  HttpTransport transport("Internet Session", abort);

  ASSERT_EQ(transport.open(parsed(server.url("/short"))), HttpTransport::Result::Ok);
  std::size_t total = 0;
  EXPECT_EQ(transport.receive([&](std::string_view data) {
    total += data.size();
    return true;
  }),
            HttpTransport::Result::Failed);
  EXPECT_EQ(total, 30000u);
  EXPECT_EQ(platform::lastError(), win::ERROR_INTERNET_CONNECTION_ABORTED);

  const std::string closed = "http://127.0.0.1:" + std::to_string(test::closedPort()) + "/x";
  EXPECT_EQ(transport.open(parsed(closed)), HttpTransport::Result::Failed);
  EXPECT_EQ(platform::lastError(), win::ERROR_INTERNET_CANNOT_CONNECT);
  EXPECT_EQ(platform::internetErrorMessage(win::ERROR_INTERNET_CANNOT_CONNECT),
            "A connection with the server could not be established");
}
