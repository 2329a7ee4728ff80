/*
 * Tests DesktopWindows, a window table that every DesktopWindows opened on the same machine
 * shares: instances in other threads, in forked processes and in the lvmachine tool all see it.
 * findWindow matches the title exactly and returns the oldest match. Messages sent to a window
 * queue in order until its owner takes them with waitForMessage. A window disappears, along with
 * its queued messages, when it is destroyed or its process ends, even a process not yet reaped.
 * Sends to such a window fail with lastError set to ERROR_INVALID_WINDOW_HANDLE.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "platform/desktop_windows.h"
#include "platform/last_error.h"
#include "platform/win_types.h"
#include "support/child_processes.h"
#include "support/test_support.h"

namespace win = lv::win;
using lv::platform::DesktopWindows;
using lv::platform::WindowMessage;
using std::chrono::milliseconds;

TEST(DesktopWindows, FoundByExactTitleAndAnsweredInOrder) {
  lv::test::TestWorld w;
  DesktopWindows uninstaller(*w.machine);
  DesktopWindows watcher(*w.machine);  // another thread or process
  const auto confirm = uninstaller.createWindow("Please confirm");
  const auto second = uninstaller.createWindow("Please confirm");
  const auto other = uninstaller.createWindow("TightVNC Uninstall ");
  // A handle of 0 means no window, which is also what findWindow returns on a miss.
  ASSERT_NE(confirm, 0);

  // The oldest of two windows with the title; case and blanks count.
  EXPECT_EQ(watcher.findWindow("Please confirm"), confirm);
  // Titles differing only in case, or missing the trailing blank, do not match.
  EXPECT_EQ(watcher.findWindow("please confirm"), 0);
  EXPECT_EQ(watcher.findWindow("TightVNC Uninstall"), 0);
  EXPECT_EQ(watcher.findWindow("TightVNC Uninstall "), other);
  auto listed = watcher.windows();
  ASSERT_EQ(listed.size(), 3u);
  // windows() lists entries in creation order, each carrying the pid of the process that created
  // it, here the test itself.
  EXPECT_EQ(listed[1].handle, second);
  EXPECT_EQ(listed[1].pid, ::getpid());

  ASSERT_TRUE(watcher.sendCommand(confirm, win::IDYES));
  ASSERT_TRUE(watcher.sendClose(confirm));
  ASSERT_TRUE(watcher.sendCommand(second, win::IDNO));
  // Each window has its own first-in, first-out queue; IDYES arrives as WM_COMMAND with 6 and a
  // close as WM_CLOSE with 0.
  EXPECT_EQ(uninstaller.waitForMessage(confirm, milliseconds(0)), (WindowMessage{win::WM_COMMAND, 6}));
  EXPECT_EQ(uninstaller.waitForMessage(confirm, milliseconds(0)), (WindowMessage{win::WM_CLOSE, 0}));
  // An empty queue gives nullopt once the timeout runs out.
  EXPECT_EQ(uninstaller.waitForMessage(confirm, milliseconds(20)), std::nullopt);
  // The IDNO sent to the second window waits in that window's own queue, as 7.
  EXPECT_EQ(uninstaller.waitForMessage(second, milliseconds(0)), (WindowMessage{win::WM_COMMAND, 7}));

  // A destroyed window is gone for everyone, and so are its messages.
  ASSERT_TRUE(watcher.sendCommand(other, win::IDYES));
  ASSERT_TRUE(uninstaller.destroyWindow(other));
  EXPECT_EQ(watcher.findWindow("TightVNC Uninstall "), 0);
  EXPECT_FALSE(watcher.sendClose(other));
  EXPECT_EQ(lv::platform::lastError(), win::ERROR_INVALID_WINDOW_HANDLE);
  // The command queued before the destroy is gone too, so the wait yields nullopt.
  EXPECT_EQ(uninstaller.waitForMessage(other, milliseconds(5000)), std::nullopt);
  // Destroying a handle a second time fails.
  EXPECT_FALSE(uninstaller.destroyWindow(other));
}

TEST(DesktopWindows, AnOwnerWaitsUntilAMessageArrives) {
  lv::test::TestWorld w;
  DesktopWindows owner(*w.machine);
  const auto window = owner.createWindow("Uninstall Finished!");
  // The closer polls until the window shows up, then closes it, while the owner blocks in
  // waitForMessage for up to ten seconds.
  std::thread closer([&] {
    DesktopWindows watcher(*w.machine);
    lv::platform::WindowHandle found = 0;
    lv::test::waitFor([&] { return (found = watcher.findWindow("Uninstall Finished!")) != 0; });
    watcher.sendClose(found);
  });
  auto message = owner.waitForMessage(window, milliseconds(10000));
  // Joining before the check makes the closer's failures show up in this test.
  closer.join();
  EXPECT_EQ(message, (WindowMessage{win::WM_CLOSE, 0}));
}

TEST(DesktopWindows, WindowsOfAProcessThatEndedAreGone) {
  lv::test::TestWorld w;
  const auto root = w.machine->root();
  // The child opens a window and waits to be killed; it ends without closing it.
  pid_t child = lv::test::forkChild([root] {
    // The forked child opens its own Machine on the same root, so its window lands in the shared
    // table.
    auto machine = lv::platform::Machine::open(root);
    DesktopWindows windows(*machine);
    // Returning 1 ends the child at once if it cannot create the window.
    if (!windows.createWindow("Please confirm")) return 1;
    while (true) ::pause();
  });
  DesktopWindows windows(*w.machine);
  ASSERT_TRUE(lv::test::waitFor([&] { return windows.findWindow("Please confirm") != 0; }));
  const auto window = windows.findWindow("Please confirm");
  ASSERT_EQ(windows.windows().size(), 1u);
  EXPECT_EQ(windows.windows()[0].pid, child);

  ::kill(child, SIGKILL);
  // Not yet reaped, the process is a zombie: ended all the same.
  ASSERT_TRUE(lv::test::waitFor([&] { return windows.findWindow("Please confirm") == 0; }));
  EXPECT_TRUE(windows.windows().empty());
  EXPECT_FALSE(windows.sendCommand(window, win::IDYES));
  EXPECT_EQ(lv::platform::lastError(), win::ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_EQ(lv::test::waitForChild(child), -1);

  // The next window opened clears the dead one's row away; handles are not reused.
  const auto mine = windows.createWindow("Please confirm");
  // Handles only grow, so the dead window's handle is never handed out again.
  EXPECT_GT(mine, window);
  EXPECT_EQ(windows.findWindow("Please confirm"), mine);
}

TEST(DesktopWindows, LvmachineListsAndAnswersWindows) {
  lv::test::TestWorld w;
  DesktopWindows windows(*w.machine);
  const auto confirm = windows.createWindow("Please confirm");
  const auto progress = windows.createWindow("TightVNC Uninstall ");
  auto lvmachine = [&](std::vector<std::string> args) {
    // Every call prefixes the machine folder and the windows subcommand.
    args.insert(args.begin(), {"--machine", w.machineDir.string(), "windows"});
    return lv::test::runTool("lvmachine", args, w.dir.path());
  };
  auto list = lvmachine({});
  ASSERT_EQ(list.status, 0) << list.err;
  const std::string pid = std::to_string(::getpid());
  // One line per window in creation order, with handle, pid and title separated by tabs; the
  // title's trailing blank is kept.
  EXPECT_EQ(list.out, std::to_string(confirm) + "\t" + pid + "\tPlease confirm\n" + std::to_string(progress) + "\t" +
                          pid + "\tTightVNC Uninstall \n");

  // The title is matched exactly and the number is sent as the command id, which the owner then
  // reads from its queue.
  ASSERT_EQ(lvmachine({"command", "Please confirm", "6"}).status, 0);
  ASSERT_EQ(lvmachine({"close", "Please confirm"}).status, 0);
  EXPECT_EQ(windows.waitForMessage(confirm, milliseconds(0)), (WindowMessage{win::WM_COMMAND, 6}));
  EXPECT_EQ(windows.waitForMessage(confirm, milliseconds(0)), (WindowMessage{win::WM_CLOSE, 0}));

  struct Case {
    std::vector<std::string> args;
    std::string error;
  } bad[] = {
      {{"command", "Please Confirm", "6"}, "no window titled \"Please Confirm\""},
      {{"command", "Please confirm", "yes"}, "invalid command id yes"},
      {{"close"}, "windows takes no arguments, command TITLE ID, or close TITLE"},
  };
  for (const auto& c : bad) {
    auto run = lvmachine(c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
  }
}
