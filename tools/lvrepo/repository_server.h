#pragma once
// A static HTTP server for one host's folder of the repository: GET (and
// HEAD) of files with their Content-Length, ETag and Last-Modified, paths
// decoded (blanks included); a single range ("Range: bytes=N-") as 206 unless
// If-Range names an older copy of the file; 404 for everything else,
// folders and paths with ".." among it.
#include <httplib.h>

#include <filesystem>
#include <string>
#include <thread>

namespace lv::vendor {

class RepositoryServer {
 public:
  // `log`: one line per request on standard output.
  RepositoryServer(std::filesystem::path root, std::string name, bool log);
  ~RepositoryServer();
  RepositoryServer(const RepositoryServer&) = delete;
  RepositoryServer& operator=(const RepositoryServer&) = delete;

  // Binds to host:port (port 0: a free one); the port, or -1.
  int bind(const std::string& host, int port);
  // Serves on a thread of its own until stop().
  void start();
  void stop();

 private:
  void serve(const httplib::Request& request, httplib::Response& response) const;

  std::filesystem::path root_;
  std::string name_;
  httplib::Server server_;
  std::thread thread_;
};

}  // namespace lv::vendor
