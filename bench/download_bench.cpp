// A 256 MiB file from a loopback server, against `curl -o` fetching the same
// URL in the same run: the installer's downloadFile, and the download dialog
// whose worker reports progress to a user-interface thread as it goes; then
// the peak memory of the download as a process (lvfetch) against curl's; and
// the download held against a signed list against the same with --verify off.
#include <httplib.h>

#include <atomic>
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
