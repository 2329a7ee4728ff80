/*
 * Tests the start-up utilities against a TestWorld's file access. folderOfExecutable cuts a path
 * at its last separator. testFolderWritable writes a probe file and removes it. fileExists finds
 * files and folders with Windows-style names. deleteFolderTree refuses short paths and paths
 * without their guard name, and removes links without following them. deleteInstallDataFolder
 * removes the install data folder under the app folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/start_up.h"
#include "platform/win_types.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace lv;

TEST(AppUtilities, FolderOfExecutableCutsAtTheLastSeparator) {
  struct Case {
    const char* path;
    const char* folder;
  } cases[] = {
      {"C:\\Installers\\Setup.exe", "C:\\Installers"},
      {"/opt/lumivant/app/Setup.exe", "/opt/lumivant/app"},
      {"C:/Installers/v9/Setup.exe", "C:/Installers/v9"},
      {"C:\\mixed/dir\\Setup.exe", "C:\\mixed/dir"},
      {"Setup.exe", "Setup.exe"},
  };
  // Either separator counts, and the last one wins. With no separator the input comes back
  // unchanged.
  for (const auto& c : cases) EXPECT_EQ(folderOfExecutable(c.path), c.folder) << c.path;
}

TEST(AppUtilities, WriteTestRemovesAReadOnlyLeftOverProbe) {
  test::TestWorld w;
  const fs::path probe = w.appDir / "testFile.txt";
  test::writeFile(probe, "left over");
  ::chmod(probe.c_str(), 0444);
  EXPECT_TRUE(testFolderWritable(w.context.files(), w.appDir.string()));
  EXPECT_FALSE(fs::exists(probe));
}

TEST(AppUtilities, WriteTestFailsOnAReadOnlyFileSystemAndMissingFolders) {
  test::TestWorld w;
  // Both a folder that cannot be written and a missing folder give false, not an exception.
  EXPECT_FALSE(testFolderWritable(w.context.files(), "/proc/self"));
  EXPECT_FALSE(testFolderWritable(w.context.files(), (w.appDir / "missing").string()));
}

TEST(AppUtilities, FileExistsForFilesAndFoldersOnly) {
  test::TestWorld w;
  test::writeFile(w.appDir / "a.txt", "x");
  auto& files = w.context.files();
  EXPECT_TRUE(fileExists(files, (w.appDir / "a.txt").string()));
  // A backslash and a different letter case still find the file, so the lookup follows Windows
  // naming.
  EXPECT_TRUE(fileExists(files, w.appDir.string() + "\\A.TXT"));
  EXPECT_TRUE(fileExists(files, w.appDir.string()));
  EXPECT_FALSE(fileExists(files, w.appDir.string() + "\\b.txt"));
}

TEST(AppUtilities, DeleteFolderTreeGuardRules) {
  test::TestWorld w;
  const fs::path cache = w.appDir / "_LumivantInstallData";
  test::writeFile(cache / "x.bin", "x");
  const std::string path = cache.string();
  struct Case {
    std::string folder, guard;
  } refused[] = {
      {"/tmp/x", "/tmp/x"},                  // six characters
      {path, ""},                            // no guard
      {path, "_OtherCache"},                 // guard not in the path
      {path, "_lumivantinstalldata"},        // the guard is case-sensitive
  };
  for (const auto& c : refused) {
    EXPECT_FALSE(deleteFolderTree(w.context.files(), c.folder, c.guard)) << c.folder << " / " << c.guard;
  }
  // Every refusal left the cache untouched.
  EXPECT_TRUE(fs::exists(cache / "x.bin"));
}

TEST(AppUtilities, DeleteFolderTreeRemovesReadOnlyFilesAndNeverFollowsLinks) {
  test::TestWorld w;
  const fs::path cache = w.appDir / "_LumivantInstallData";
  const fs::path outside = w.dir.path() / "precious";
  test::writeFile(outside / "keep.txt", "keep");
  test::writeFile(cache / "Extensions" / "Python2D" / "python.msi", "msi");
  test::writeFile(cache / "ro.txt", "ro");
  ::chmod((cache / "ro.txt").c_str(), 0444);
  fs::create_directory_symlink(outside, cache / "Extensions" / "link");
  fs::create_symlink(outside / "keep.txt", cache / "filelink");

  EXPECT_TRUE(deleteFolderTree(w.context.files(), cache.string(), "_LumivantInstallData"));
  EXPECT_FALSE(fs::exists(cache));
  EXPECT_EQ(test::readFile(outside / "keep.txt"), "keep");
}

TEST(AppUtilities, DeleteFolderTreeOnALinkedFolderRemovesTheLinkOnly) {
  test::TestWorld w;
  const fs::path outside = w.dir.path() / "precious";
  test::writeFile(outside / "keep.txt", "keep");
  const fs::path cache = w.appDir / "_LumivantInstallData";
  fs::create_directory_symlink(outside, cache);
  // When the install data folder is itself a link, only the link goes and the linked folder keeps
  // its file.
  EXPECT_TRUE(deleteInstallDataFolder(w.context.files(), w.appDir.string()));
  EXPECT_FALSE(fs::is_symlink(cache));
  EXPECT_EQ(test::readFile(outside / "keep.txt"), "keep");
}

TEST(AppUtilities, DeleteInstallDataFolder) {
  test::TestWorld w;
  // A missing install data folder counts as success.
  EXPECT_TRUE(deleteInstallDataFolder(w.context.files(), w.appDir.string()));  // nothing there
  test::writeFile(w.appDir / "_LumivantInstallData" / "Prerequisites" / "vcredist.exe", "x");
  test::writeFile(w.appDir / "keep.txt", "x");
  EXPECT_TRUE(deleteInstallDataFolder(w.context.files(), w.appDir.string()));
  EXPECT_FALSE(fs::exists(w.appDir / "_LumivantInstallData"));
  // Only the install data folder is removed; its siblings in the app folder stay.
  EXPECT_TRUE(fs::exists(w.appDir / "keep.txt"));
}
