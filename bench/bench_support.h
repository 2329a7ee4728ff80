#pragma once
// Small helpers shared by the download and extraction benchmarks: a scratch
// folder, a stopwatch around a piece of work, and the ratio line.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

namespace lv::bench {

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lvbench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline double timed(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best times in seconds of `ours` and `peer` over `rounds` runs each,
// taken in turns so that a busy moment of the machine hits both alike;
// `prepare` runs before every run, untimed.
inline std::pair<double, double> compare(int rounds, const std::function<void()>& prepare,
                                         const std::function<void()>& ours, const std::function<void()>& peer) {
  double bestOurs = 1e30;
  double bestPeer = 1e30;
  for (int i = 0; i < rounds; ++i) {
    prepare();
    bestOurs = std::min(bestOurs, timed(ours));
    prepare();
    bestPeer = std::min(bestPeer, timed(peer));
  }
  return {bestOurs, bestPeer};
}

inline void report(const char* what, const char* ours, double oursSeconds, const char* peer, double peerSeconds,
                   double goal) {
  const double ratio = oursSeconds / peerSeconds;
  std::printf("%s\n  %-28s %8.3f s\n  %-28s %8.3f s\n  ratio %.3f (goal <= %.2f) %s\n", what, ours, oursSeconds, peer,
              peerSeconds, ratio, goal, ratio <= goal ? "ok" : "MISSED");
}

inline void run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// The peak resident memory of a command in KiB, the least of `rounds` runs,
// as GNU time reports it: a child forked here would start with this
// process's pages counted.
inline long peakKilobytes(const std::string& command, int rounds = 3) {
  long best = -1;
  for (int i = 0; i < rounds; ++i) {
    FILE* out = ::popen(("/usr/bin/time -f %M " + command + " 2>&1 >/dev/null | tail -n 1").c_str(), "r");
    if (!out) throw std::runtime_error("cannot run: " + command);
    long kilobytes = -1;
    const int read = std::fscanf(out, "%ld", &kilobytes);
    if (::pclose(out) != 0 || read != 1 || kilobytes <= 0) throw std::runtime_error("failed: " + command);
    if (best < 0 || kilobytes < best) best = kilobytes;
  }
  return best;
}

}  // namespace lv::bench
