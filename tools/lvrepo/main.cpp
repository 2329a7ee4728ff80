// lvrepo: the vendor's download server of our world. `generate` writes its
// files (both hosts) into a folder; `serve` serves that folder over HTTP on
// loopback, as any static server could.
//
//   lvrepo generate DIR [--url URL] [--key SECRET]
//   lvrepo keygen DIR
//   lvrepo serve DIR [--host 127.0.0.1] [--port N] [--port2 N] [--log]
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/installer_constants.h"
#include "components/main_application.h"
#include "core/download_server.h"
#include "platform/processes.h"
#include "repository_server.h"
#include "vendor_world/list_signer.h"
#include "vendor_world/repository_generator.h"

namespace fs = std::filesystem;
using lv::vendor::RepositoryGenerator;

namespace {

constexpr const char* kUsage =
    "usage: lvrepo generate DIR [--url URL] [--key SECRET]\n"
    "       lvrepo keygen DIR\n"
    "       lvrepo serve DIR [--host 127.0.0.1] [--port N] [--port2 N] [--log]\n";

// Set by the SIGINT and SIGTERM handlers that serve installs, and polled by its wait loop.
volatile std::sig_atomic_t stopRequested = 0;
void requestStop(int) { stopRequested = 1; }

// The value after an option, or nullptr when it is missing.
const char* optionValue(const std::vector<std::string>& args, std::size_t& i) {
  // Advances i only when a value follows, so a trailing option with no value leaves i in place and
  // the caller prints the usage.
  return i + 1 < args.size() ? args[++i].c_str() : nullptr;
}

// The tool's path; when none is found, its name and the places looked in are
// added to `missing`.
fs::path requireTool(const char* name, std::string& missing) {
  // An empty found path means the tool was not found; the places searched are described in the
  // message.
  const lv::platform::ToolSearch search = lv::platform::searchTool(name, lv::platform::currentToolPlaces());
  if (search.found.empty()) {
    missing += std::string(name) + " was not found; looked in: " + lv::platform::describeToolSearch(search) + "\n";
  }
  return search.found;
}

int generate(const std::string& folder, const std::vector<std::string>& args) {
  lv::vendor::RepositoryOptions options;
  options.folder = folder;
  // Defaults to the download server's main URL; --url replaces it and --key sets a signing key,
  // while any other word prints the usage.
  options.mainUrl = lv::download_server::kDefaultMainServer;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const char* value = nullptr;
    if (args[i] == "--url" && (value = optionValue(args, i))) {
      options.mainUrl = value;
    } else if (args[i] == "--key" && (value = optionValue(args, i))) {
      options.signingKey = value;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  std::string missing;
  // Both tools are looked up before failing, so one message lists every missing tool.
  options.mainApplication = requireTool(lv::main_application::kExecutableName, missing);
  options.installer = requireTool(lv::kInstallerExeName, missing);
  if (!missing.empty()) {
    std::fprintf(stderr, "lvrepo: %s", missing.c_str());
    return 1;
  }
  RepositoryGenerator generator(options);
  std::string error;
  if (!generator.generate(error)) {
    std::fprintf(stderr, "lvrepo: %s\n", error.c_str());
    return 1;
  }
  // The URL printed is the normalized form of the main URL, the one the generated lists name.
  std::printf("Wrote %zu files below %s (%s: the main host, %s: the second host); the lists name %s\n",
              generator.fileCount(), folder.c_str(), lv::vendor::kMainHostFolder, lv::vendor::kSecondHostFolder,
              lv::download_server::normalizeBaseUrl(options.mainUrl).c_str());
  std::printf("Each host's SHA256SUMS is signed with %s\n",
              options.signingKey.empty() ? "the development key (tools/vendor_world/keys)" : options.signingKey.c_str());
  return 0;
}

int keygen(const std::string& folder, const std::vector<std::string>& args) {
  if (!args.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string error;
  // An existing secret key in the folder is never overwritten; keygen stops with status 1 instead.
  if (fs::exists(fs::path(folder) / lv::vendor::kSecretKeyName)) {
    std::fprintf(stderr, "lvrepo: %s already holds a key; not replaced\n", folder.c_str());
    return 1;
  }
  if (!lv::vendor::writeKeyPair(folder, error)) {
    std::fprintf(stderr, "lvrepo: %s\n", error.c_str());
    return 1;
  }
  std::printf("Wrote %s/%s (secret, unencrypted: keep it private) and %s/%s\n", folder.c_str(),
              lv::vendor::kSecretKeyName, folder.c_str(), lv::vendor::kPublicKeyName);
  return 0;
}

int serve(const std::string& folder, const std::vector<std::string>& args) {
  std::string host = "127.0.0.1";
  // Each port stays 0 unless --port or --port2 gives one; atoi turns a non-numeric value into 0.
  int ports[2] = {0, 0};
  bool log = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const char* value = nullptr;
    if (args[i] == "--host" && (value = optionValue(args, i))) {
      host = value;
    } else if (const int which = args[i] == "--port" ? 0 : 1;
               (args[i] == "--port" || args[i] == "--port2") && (value = optionValue(args, i))) {
      // optionValue has moved past the option: which port was chosen before.
      ports[which] = std::atoi(value);
    } else if (args[i] == "--log") {
      log = true;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  // Index 0 is the main host and index 1 the second, matching ports[0] and ports[1].
  const char* names[2] = {lv::vendor::kMainHostFolder, lv::vendor::kSecondHostFolder};
  std::vector<std::unique_ptr<lv::vendor::RepositoryServer>> servers;
  std::string urls;
  for (int i = 0; i < 2; ++i) {
    const fs::path root = fs::path(folder) / names[i];
    // A missing host folder only brings a warning; the server is still set up on that path.
    if (!fs::is_directory(root)) {
      std::fprintf(stderr, "lvrepo: %s does not exist yet (lvrepo generate %s); serving it as it comes\n", root.c_str(),
                   folder.c_str());
    }
    servers.push_back(std::make_unique<lv::vendor::RepositoryServer>(root, names[i], log));
    // The port bind returns, not the one asked for, goes into the printed URLs; a value of 0 or
    // below ends serve with status 1.
    const int port = servers.back()->bind(host, ports[i]);
    if (port <= 0) {
      std::fprintf(stderr, "lvrepo: cannot listen on %s port %d\n", host.c_str(), ports[i]);
      return 1;
    }
    urls += std::string(names[i]) + ": http://" + host + ":" + std::to_string(port) + "\n";
  }
  // The stop handlers go in after both binds succeed and before the servers start.
  std::signal(SIGINT, requestStop);
  std::signal(SIGTERM, requestStop);
  for (auto& server : servers) server->start();
  // The URLs are printed once both servers run and flushed at once, so a script reading the pipe
  // sees them without waiting for the buffer to fill.
  std::fputs(urls.c_str(), stdout);
  std::fflush(stdout);
  while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // After a signal both servers are stopped before serve returns 0.
  for (auto& server : servers) server->stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Every subcommand needs DIR as its second word; the words after it go to the subcommand as
  // options.
  if (args.size() < 2 || (args[0] != "generate" && args[0] != "serve" && args[0] != "keygen")) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::vector<std::string> rest(args.begin() + 2, args.end());
  if (args[0] == "keygen") return keygen(args[1], rest);
  return args[0] == "generate" ? generate(args[1], rest) : serve(args[1], rest);
}
