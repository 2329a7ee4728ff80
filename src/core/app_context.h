#pragma once
// What every layer needs to know about the running installer: the machine it
// acts on, how to talk to the user, the executable's folder and the servers.
// The application object fills it once at start; it is passed down, never
// looked up globally.
#include <memory>
#include <string>

#include "core/user_interface.h"
#include "platform/files.h"
#include "platform/machine.h"

namespace lv {

struct ServerUrls {
  std::string main;    // the vendor's download server, no path
  std::string second;  // the second host that serves the Virovo DER archive
};

class AppContext {
 public:
  AppContext(std::shared_ptr<platform::Machine> machine, UserInterface* ui)
      : machine_(std::move(machine)), files_(*machine_), ui_(ui) {}

  platform::Machine& machine() const { return *machine_; }
  const std::shared_ptr<platform::Machine>& sharedMachine() const { return machine_; }
  platform::Files& files() { return files_; }
  UserInterface& ui() const { return *ui_; }
  void setUserInterface(UserInterface* ui) { ui_ = ui; }

  // The program's own boxes carry the application title; boxes the framework
  // raises carry the executable's file name without its extension.
  int messageBox(std::string_view text, unsigned style = 0) const;
  int frameworkMessageBox(std::string_view text, unsigned style = 0) const;
  std::string frameworkCaption() const;

  std::string exePath;        // the running executable, as GetModuleFileNameA gives it
  std::string appPath;        // its folder, no trailing separator; empty when unknown
  bool canWriteAppFolder = false;
  ServerUrls servers;

 private:
  std::shared_ptr<platform::Machine> machine_;
  platform::Files files_;
  UserInterface* ui_;
};

}  // namespace lv
