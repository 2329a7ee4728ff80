#pragma once
// Windows that a click runs modally, handed to the test while they are up,
// and pictures of windows for a user to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <QWidget>

namespace lv::test {

// Runs `press` (a click whose handler runs a window of type T with exec())
// and hands that window to `act` once it is up; true when one came up. A
// window that `act` leaves open is closed, so that a failure never hangs.
template <typename T>
inline bool whileModal(const std::function<void()>& press, const std::function<void(T&)>& act) {
  bool seen = false;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!dialog || seen) return;
    seen = true;
    watcher.stop();
    act(*dialog);
    if (dialog->isVisible()) {
      ADD_FAILURE() << "the window was left open";
      dialog->done(QDialog::Rejected);
    }
  });
  watcher.start(10);
  press();
  return seen;
}

// Pictures of the moments a user looks at, when LV_TEST_PICTURES names a
// folder for them.
inline void picture(QWidget& window, const char* name) {
  const char* folder = std::getenv("LV_TEST_PICTURES");
  if (!folder || !*folder) return;
  std::filesystem::create_directories(folder);
  window.grab().save(QString::fromStdString((std::filesystem::path(folder) / (std::string(name) + ".png")).string()));
}

}  // namespace lv::test
