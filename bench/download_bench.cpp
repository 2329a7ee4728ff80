// A 256 MiB file from a loopback server, against `curl -o` fetching the same
// URL in the same run: the installer's downloadFile, and the download dialog
// whose worker reports progress to a user-interface thread as it goes; then
// the download held against a signed list against the same with --verify
// off; a download killed half-way and run again against the file's size;
// and the peak memory of the download as a process (lvfetch) against curl's.
#include <httplib.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <fstream>
#include <regex>
#include <thread>

#include "core/app_context.h"
#include "core/scripted_user_interface.h"
#include "bench_support.h"
#include "engine/download_and_install_component.h"
#include "engine/download_trust.h"
#include "engine/http_download.h"
#include "platform/machine.h"
#include "platform/win_types.h"
#include "vendor_world/list_signer.h"

using namespace lv;

extern char** environ;

namespace {

// Starts a program with its output thrown away.
pid_t spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " + args[0]);
  return pid;
}

int exitStatus(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int main() {
  try {
    constexpr std::size_t kSize = 256u * 1024 * 1024;
    constexpr std::size_t kChunk = 1024 * 1024;
    const std::string body(kSize, 'L');
    httplib::Server server;
    server.Get("/big.bin", [&](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(kSize, "application/octet-stream",
                               [&](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 return sink.write(body.data() + offset, std::min(length, kChunk));
                               });
    });
    // The host's signed list names the file.
    Sha256Hasher hasher;
    hasher.update(body);
    const Sha256 hash = hasher.finish();
    const std::string list = toHex(hash.data(), hash.size()) + "  big.bin\n";
    const std::string signature = vendor::signatureText(vendor::developmentSecretKey(), list, "file:SHA256SUMS");
    // The same file with an ETag, for a download that resumes; it holds its
    // body at the half until the client there is killed.
    std::atomic<bool> holdAtHalf{false};
    std::atomic<bool> held{false};
    std::atomic<std::size_t> resumableSent{0};
    server.Get("/resumable.bin", [&](const httplib::Request&, httplib::Response& res) {
      res.set_header("ETag", "\"resumable\"");
      res.set_content_provider(kSize, "application/octet-stream",
                               [&](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 if (holdAtHalf && offset >= kSize / 2) {
                                   held = true;
                                   while (holdAtHalf) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                   return false;
                                 }
                                 const std::size_t n = std::min({length, kChunk, kSize / 2 - offset % (kSize / 2)});
                                 resumableSent += n;
                                 return sink.write(body.data() + offset, n);
                               });
    });
    server.Get("/SHA256SUMS", [&](const httplib::Request&, httplib::Response& res) {
      res.set_content(list, "text/plain");
    });
    server.Get("/SHA256SUMS.minisig", [&](const httplib::Request&, httplib::Response& res) {
      res.set_content(signature, "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::jthread serving([&] { server.listen_after_bind(); });
    struct Stop {
      httplib::Server& server;
      ~Stop() { server.stop(); }
    } stop{server};
    while (!server.is_running()) std::this_thread::yield();
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/big.bin";

    bench::ScratchDir scratch;
    auto machine = platform::Machine::open(scratch.path() / "machine");
    ScriptedUserInterface ui;
    AppContext context(machine, &ui);
    // The transfer alone, as curl makes it; the signed list's check is
    // measured on its own below.
    context.trust->policy = VerifyPolicy::Off;
    context.files().createDirectories("C:\\Downloads");
    const auto target = context.files().hostPath("C:\\Downloads\\big.bin");
    const auto curlTarget = scratch.path() / "curl.bin";
    std::atomic<bool> abort{false};

    const auto clear = [&] {
      std::filesystem::remove(target);
      std::filesystem::remove(context.files().hostPath("C:\\Downloads\\big.binbk"));
      std::filesystem::remove(curlTarget);
    };
    const auto [ours, curl] = bench::compare(7, clear, [&] {
      const int result = downloadFile(context, "C:\\Downloads", "big.bin", abort, url);
      if (result != kDownloadSucceeded) throw std::runtime_error("downloadFile gave " + std::to_string(result));
      if (std::filesystem::file_size(target) != kSize) throw std::runtime_error("short download");
    }, [&] { bench::run("curl -s -o '" + curlTarget.string() + "' " + url); });
    bench::report("download of 256 MiB from loopback", "downloadFile", ours, "curl -o", curl, 1.05);

    // The dialog's worker writes the file and reports every 100 KB; the
    // headless run plays the user-interface thread. The file is on disk when
    // the dialog ends, so curl's file is synced too.
    const ComponentRecord record("Big", url, "big.bin", "", "C:\\Downloads", false, 0, false, makeSink(), makeSink(),
                                 makeSink(), "Bench");
    const auto [dialog, curlSynced] = bench::compare(5, clear, [&] {
      DDownloadAndInstallComponent session(context, 1, 1, record, true, false, true);
      if (session.DoModal() != win::IDOK) throw std::runtime_error("the download dialog failed");
      if (std::filesystem::file_size(target) != kSize) throw std::runtime_error("short download");
    }, [&] { bench::run("curl -s -o '" + curlTarget.string() + "' " + url + " && sync '" + curlTarget.string() + "'"); });
    bench::report("download of 256 MiB from loopback, with progress", "download dialog", dialog, "curl -o + sync",
                  curlSynced, 1.05);

    // Verification hashes the body as it is written: against the same
    // download with the policy off, in turns, on the same server.
    AppContext verifying(machine, &ui);
    verifying.trust->policy = VerifyPolicy::Require;
    AppContext unchecked(machine, &ui);
    unchecked.trust->policy = VerifyPolicy::Off;
    const auto fetch = [&](AppContext& c) {
      const int result = downloadFile(c, "C:\\Downloads", "big.bin", abort, url);
      if (result != kDownloadSucceeded) throw std::runtime_error("downloadFile gave " + std::to_string(result));
      if (std::filesystem::file_size(target) != kSize) throw std::runtime_error("short download");
    };
    const auto [verified, off] = bench::compare(7, clear, [&] { fetch(verifying); }, [&] { fetch(unchecked); });
    bench::report("download of 256 MiB from loopback, verified", "--verify require", verified, "--verify off", off,
                  1.05);

    // Killed at the half (the server holds the rest back until the process
    // is gone) and run again: the second run asks for the rest only. What
    // both fetched together, from the second run's log line and from the
    // server's own count, against the file's size.
    {
      clear();
      const auto log = scratch.path() / "resume.log";
      ::setenv("LUMIVANT_LOG", log.c_str(), 1);
      const std::string resumable = "http://127.0.0.1:" + std::to_string(port) + "/resumable.bin";
      const std::vector<std::string> fetchArgs{LV_LVFETCH, "--machine", (scratch.path() / "machine").string(),
                                               "C:\\Downloads", "resumable.bin", resumable};
      holdAtHalf = true;
      const pid_t first = spawn(fetchArgs);
      while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ::kill(first, SIGKILL);
      exitStatus(first);
      holdAtHalf = false;
      const std::size_t sentToFirst = resumableSent.exchange(0);
      std::filesystem::remove(log);
      if (exitStatus(spawn(fetchArgs)) != 0) throw std::runtime_error("the resumed download failed");
      ::unsetenv("LUMIVANT_LOG");
      const std::size_t sentToSecond = resumableSent.load();
      std::ifstream in(log);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::smatch line;
      if (!std::regex_search(text, line, std::regex(R"(, (\d+) bytes, [0-9.]+ s, resumed from (\d+): completed)"))) {
        throw std::runtime_error("no download line in the log: " + text);
      }
      const double logged = std::stod(line[1]);
      const double resumedFrom = std::stod(line[2]);
      const double total = static_cast<double>(sentToFirst + sentToSecond);
      std::printf("a 256 MiB download killed at the half and run again\n"
                  "  second run (log): resumed from %.0f, %.0f bytes fetched\n"
                  "  sent by the server: %zu to the first run, %zu to the second\n"
                  "  fetched in total / file size: %.3f from the log, %.3f from the server (goal <= 1.05) %s\n",
                  resumedFrom, logged, sentToFirst, sentToSecond, (resumedFrom + logged) / kSize, total / kSize,
                  total <= 1.05 * kSize ? "ok" : "MISSED");
    }

    // Memory: the whole download as a process of its own, against curl.
    clear();
    const long oursPeak = bench::peakKilobytes(std::string(LV_LVFETCH) + " --machine '" +
                                               (scratch.path() / "machine").string() + "' 'C:\\Downloads' big.bin " +
                                               url);
    const long curlPeak = bench::peakKilobytes("curl -s -o '" + curlTarget.string() + "' " + url);
    std::printf("peak memory of a 256 MiB download\n  %-28s %8ld KiB\n  %-28s %8ld KiB\n  ratio %.2f (goal <= 2.00) %s\n",
                "lvfetch", oursPeak, "curl -o", curlPeak, static_cast<double>(oursPeak) / curlPeak,
                oursPeak <= 2 * curlPeak ? "ok" : "MISSED");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_download: %s\n", e.what());
    return 1;
  }
}
