/*
 * Calls askCredentials from a std::thread while the main thread pumps events until that thread
 * finishes. A 10 ms timer waits for the modal dialog, records its title and the password field's
 * echo mode, fills the "user" and "password" fields, and then accepts or rejects. A confirmed
 * dialog must copy the typed values out and return true. A cancelled one must return false and
 * leave both strings at "before".
 */
#include "frame/qt_user_interface.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <atomic>
#include <thread>

#include "support/test_support.h"

using namespace lv;

// The credentials dialog is asked for by a download's worker thread and shown
// on the UI thread; the password is typed unseen.
TEST(QtUserInterface, CredentialsAreAskedFromAWorkerWithThePasswordHidden) {
  QtUserInterface ui;
  for (bool confirm : {true, false}) {
    SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
    std::string user = "before";
    std::string password = "before";
    std::atomic<bool> done{false};
    bool answered = false;
    std::thread worker([&] {
      answered = ui.askCredentials(QuestionId::Credentials, "downloads.example", user, password);
      done = true;
    });

    QString title;
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      typist.stop();
      title = dialog->windowTitle();
      auto* userField = dialog->findChild<QLineEdit*>("user");
      auto* passwordField = dialog->findChild<QLineEdit*>("password");
      // Without the fields the dialog is rejected, so the worker does not wait forever and the
      // title and echo checks below fail instead.
      if (!userField || !passwordField) return dialog->reject();
      echo = passwordField->echoMode();
      userField->setText("operator");
      passwordField->setText("s3cret");
      confirm ? dialog->accept() : dialog->reject();
    });
    typist.start(10);
    const bool finished = test::waitFor([&] {
      QApplication::processEvents();
      return done.load();
    });
    // Joined before the asserts, so the worker's writes to answered, user and password are
    // complete before they are read.
    worker.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(title, "Enter Network Password");
    EXPECT_EQ(echo, QLineEdit::Password);
    EXPECT_EQ(answered, confirm);
    EXPECT_EQ(user, confirm ? "operator" : "before");
    EXPECT_EQ(password, confirm ? "s3cret" : "before");
  }
}
