#include "repository_server.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "platform/text.h"

namespace fs = std::filesystem;

namespace lv::vendor {

namespace {

// Bytes handed to the connection at a time.
constexpr std::size_t kPiece = 64 * 1024;

const char* contentType(const fs::path& file) {
  const std::string extension = toLower(file.extension().string());
  if (extension == ".htm" || extension == ".html") return "text/html";
  if (extension == ".css") return "text/css";
  if (extension == ".txt") return "text/plain";
  if (extension == ".rtf") return "application/rtf";
  if (extension == ".pdf") return "application/pdf";
  if (extension == ".zip") return "application/zip";
  return "application/octet-stream";
}

// The file a decoded request path names below `root`, or nullopt: only
// plain files, no ".." anywhere, nothing a link leads out of the root to.
std::optional<fs::path> fileFor(const fs::path& root, const std::string& path) {
  if (!path.starts_with('/') || path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) {
    return std::nullopt;
  }
  for (const auto& level : split(path.substr(1), '/')) {
    if (level == "..") return std::nullopt;
  }
  const fs::path file = root / path.substr(1);
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  const std::string inside = fs::canonical(file, ec).string();
  const std::string base = fs::canonical(root, ec).string() + "/";
  if (ec || !inside.starts_with(base)) return std::nullopt;
  return file;
}

// The validators of a file, from its size and last change: a copy that
// changes gets new ones, so that a client resuming a download notices.
struct Validators {
  std::string etag;
  std::string lastModified;
};

std::optional<Validators> validatorsOf(const fs::path& file) {
  struct stat st;
  if (::stat(file.c_str(), &st) != 0) return std::nullopt;
  Validators out;
  out.etag = format("\"%llx-%llx\"", static_cast<unsigned long long>(st.st_size),
                    static_cast<unsigned long long>(st.st_mtim.tv_sec) * 1000000000ULL +
                        static_cast<unsigned long long>(st.st_mtim.tv_nsec));
  std::tm utc{};
  char date[64];
  if (::gmtime_r(&st.st_mtim.tv_sec, &utc) && std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", &utc)) {
    out.lastModified = date;
  }
  return out;
}

// If-Range holds when it names the file as it is now: its strong ETag, or
// exactly its date of last change.
bool ifRangeHolds(const std::string& value, const Validators& validators) {
  if (value.starts_with('"')) return value == validators.etag;
  return !value.starts_with("W/") && value == validators.lastModified;
}

}  // namespace

RepositoryServer::RepositoryServer(fs::path root, std::string name, bool log)
    : root_(std::move(root)), name_(std::move(name)) {
  server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) { serve(request, response); });
  server_.set_error_handler([](const httplib::Request&, httplib::Response& response) {
    response.set_content(response.status == 404 ? "404 Not Found\n" : std::to_string(response.status) + "\n",
                         "text/plain");
  });
  if (log) {
    server_.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
      std::printf("%s: %s %s %d\n", name_.c_str(), request.method.c_str(), request.path.c_str(), response.status);
      std::fflush(stdout);
    });
  }
}

RepositoryServer::~RepositoryServer() { stop(); }

int RepositoryServer::bind(const std::string& host, int port) {
  if (port == 0) return server_.bind_to_any_port(host);
  return server_.bind_to_port(host, port) ? port : -1;
}

void RepositoryServer::start() {
  thread_ = std::thread([this] { server_.listen_after_bind(); });
}

void RepositoryServer::stop() {
  server_.stop();
  if (thread_.joinable()) thread_.join();
}

void RepositoryServer::serve(const httplib::Request& request, httplib::Response& response) const {
  const auto file = fileFor(root_, request.path);
  std::error_code ec;
  const auto size = file ? fs::file_size(*file, ec) : 0;
  auto in = file ? std::make_shared<std::ifstream>(*file, std::ios::binary) : nullptr;
  const auto validators = file ? validatorsOf(*file) : std::nullopt;
  if (!file || ec || !*in || !validators) {
    response.status = 404;
    return;
  }
  response.set_header("ETag", validators->etag);
  if (!validators->lastModified.empty()) response.set_header("Last-Modified", validators->lastModified);
  // The server library answers a Range by itself, without looking at
  // If-Range: a range of a file that has changed since is taken back here,
  // so the whole file goes out. The request is the library's own object.
  if (request.has_header("If-Range") && !ifRangeHolds(request.get_header_value("If-Range"), *validators)) {
    const_cast<httplib::Request&>(request).ranges.clear();
  }
  response.set_content_provider(static_cast<std::size_t>(size), contentType(*file),
                                [in](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                  std::vector<char> piece(std::min(length, kPiece));
                                  in->seekg(static_cast<std::streamoff>(offset));
                                  in->read(piece.data(), static_cast<std::streamsize>(piece.size()));
                                  const auto got = in->gcount();
                                  // A file cut short while it is sent ends the connection rather than the body.
                                  return got > 0 && sink.write(piece.data(), static_cast<std::size_t>(got));
                                });
}

}  // namespace lv::vendor
