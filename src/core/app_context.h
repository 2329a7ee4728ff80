#pragma once
// What every layer needs to know about the running installer: the machine it
// acts on, how to talk to the user, the executable's folder and the servers.
// The front end (the wizard's application object or the command runner)
// fills it once at start; it is passed down, never looked up globally. A copy shares the machine and the user interface, so a
// worker that may outlive its dialog keeps a copy rather than a reference.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/user_interface.h"
#include "platform/files.h"
#include "platform/machine.h"

namespace lv {

struct ServerUrls {
  std::string main;    // the vendor's download server, no path
  std::string second;  // the second host that serves the Virovo DER archive
};

// How downloads are held against the vendor's signed list of each host.
enum class VerifyPolicy {
  Require,  // no valid list, or a file missing from it, fails the download
  Prefer,   // a valid list is enforced; without one downloads go on as before
  Off,      // no list is fetched
};

// The trust of this run: the policy, the public keys besides the built-in
// development key (minisign public key texts), and the signed lists fetched
// so far, one per host, so that each is fetched once a run. The engine owns
// what a list holds; here it is only kept.
struct DownloadTrust {
  VerifyPolicy policy = VerifyPolicy::Prefer;
  std::vector<std::string> extraKeys;
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const void>> lists;
};

class AppContext {
 public:
  AppContext(std::shared_ptr<platform::Machine> machine, std::shared_ptr<UserInterface> ui)
      : machine_(std::move(machine)), files_(*machine_), ui_(std::move(ui)) {}
  // A user interface that outlives every use of the context (and of its
  // copies) by construction, such as a test's.
  AppContext(std::shared_ptr<platform::Machine> machine, UserInterface* ui)
      : AppContext(std::move(machine), std::shared_ptr<UserInterface>(ui, [](UserInterface*) {})) {}

  platform::Machine& machine() const { return *machine_; }
  const std::shared_ptr<platform::Machine>& sharedMachine() const { return machine_; }
  platform::Files& files() { return files_; }
  UserInterface& ui() const { return *ui_; }
  const std::shared_ptr<UserInterface>& sharedUserInterface() const { return ui_; }
  // The same context talking to the user through `ui`.
  AppContext withUserInterface(std::shared_ptr<UserInterface> ui) const;

  // The program's own boxes carry the application title; boxes the framework
  // raises carry the executable's file name without its extension.
  // A box that only tells; it carries QuestionId::Notice.
  int messageBox(std::string_view text, unsigned style = 0) const;
  // A question of the program's own, answered by its id in scripts.
  int ask(QuestionId id, std::string_view text, unsigned style) const;
  int frameworkMessageBox(std::string_view text, unsigned style = 0) const;
  std::string frameworkCaption() const;

  std::string exePath;        // the running executable, as GetModuleFileNameA gives it
  std::string appPath;        // its folder, no trailing separator; empty when unknown
  bool canWriteAppFolder = false;
  ServerUrls servers;
  // Shared by every copy of the context.
  std::shared_ptr<DownloadTrust> trust = std::make_shared<DownloadTrust>();

 private:
  std::shared_ptr<platform::Machine> machine_;
  platform::Files files_;
  std::shared_ptr<UserInterface> ui_;
};

}  // namespace lv
