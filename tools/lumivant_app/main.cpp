// Lumivant.exe: the vision software's main program as our world has it.
//
//   Lumivant.exe [--machine DIR] [--no-window]                  opens, with no profile
//   Lumivant.exe [--machine DIR] [--no-window] "System=FOLDER"  opens and loads a profile
//   Lumivant.exe [--machine DIR] "SYSTEM=FOLDER" "UPGRADE=ZIP"   upgrades the profile and ends
//
// The machine is $LUMIVANT_MACHINE (set for every program the machine
// starts), else --machine, else the default one. An open program stays until
// its window is closed: its Qt window, or the machine's window of that
// title (`lvmachine windows close "Lumivant 9.3"`), or SIGINT/SIGTERM, or
// until its machine is removed.
// Without a display it runs as with --no-window.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "main_application_stub.h"
#include "platform/desktop_windows.h"
#include "platform/win_types.h"

namespace fs = std::filesystem;
using lv::stub::MainApplicationStub;
using lv::stub::Request;

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void requestStop(int) { stopRequested = 1; }

bool hasDisplay() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return true;
  }
  return false;
}

std::shared_ptr<lv::platform::Machine> openMachine(const Request& request) {
  if (const char* variable = std::getenv(lv::platform::Machine::kMachineVariable); variable && *variable) {
    return lv::platform::Machine::open(variable);
  }
  return lv::platform::Machine::open(request.machine.empty() ? lv::platform::Machine::defaultLocation()
                                                             : fs::path(request.machine));
}

// Whether the machine's window got WM_CLOSE, or the process a stop signal.
// A machine that has gone (a test's, removed at its end) ends the program too.
bool closeRequested(const lv::platform::Machine& machine, lv::platform::OwnWindow& window,
                    std::chrono::milliseconds wait) {
  auto message = window.waitForMessage(wait);
  return stopRequested || (message && message->message == lv::win::WM_CLOSE) || !fs::exists(machine.databasePath());
}

int runWindow(int argc, char** argv, const std::string& profileText, const lv::platform::Machine& machine,
              lv::platform::OwnWindow& window) {
  QApplication application(argc, argv);
  QWidget main;
  main.setWindowTitle(lv::stub::kWindowTitle);
  auto* layout = new QVBoxLayout(&main);
  layout->addWidget(new QLabel("<b>Lumivant Vision Software 9.3.0.526</b>"));
  layout->addWidget(new QLabel(QString::fromStdString(profileText)));
  layout->addWidget(new QLabel("This stand-in of the main program notes what it was asked to load."));
  main.resize(460, 140);
  main.show();
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (closeRequested(machine, window, std::chrono::milliseconds(0))) application.quit();
  });
  poll.start(100);
  return application.exec();
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto request = lv::stub::parseRequest(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!request) {
    std::fprintf(stderr, "Lumivant.exe: %s\n", error.c_str());
    return 2;
  }
  try {
    auto machine = openMachine(*request);
    MainApplicationStub stub(*machine);
    if (request->kind == Request::Kind::upgradeProfile) {
      std::string previous, upgraded;
      if (!stub.upgradeProfile(request->profile, request->archive, previous, upgraded, error)) {
        stub.record({"upgrade failed", request->profile, request->archive, error});
        std::fprintf(stderr, "Lumivant.exe: %s\n", error.c_str());
        return 1;
      }
      stub.record({"upgrade", request->profile, request->archive, previous, upgraded});
      return 0;
    }

    std::string profileText = "No profile loaded";
    if (request->kind == Request::Kind::loadProfile) {
      const bool found = stub.profileExists(request->profile);
      stub.record({"load", request->profile, found ? "found" : "missing"});
      profileText = (found ? "Profile: " : "Profile not found: ") + request->profile;
    } else {
      stub.record({"open"});
    }
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    lv::platform::DesktopWindows windows(*machine);
    lv::platform::OwnWindow window(windows, lv::stub::kWindowTitle);
    int status = 0;
    if (request->noWindow || !hasDisplay()) {
      while (!closeRequested(*machine, window, std::chrono::milliseconds(200))) {
      }
    } else {
      status = runWindow(argc, argv, profileText, *machine, window);
    }
    stub.record({"close"});
    return status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Lumivant.exe: %s\n", e.what());
    return 1;
  }
}
