#pragma once
// A small help archive as the server holds it: the start document with an
// anchor per topic, a second page, a link out of the help folder and one to
// the web.
#include <filesystem>
#include <string>

#include "support/test_support.h"
#include "support/test_zip_builder.h"

namespace lv::test {

inline constexpr const char* kHelpArchiveUrlPath =
    "/lumivant/files/InstallerRepositories/Lumivant9.3/526/LumivantVisionSoftware/526help.zip";
inline constexpr const char* kHelpWebLink = "http://example.invalid/manual";

// `marker` ends up in the start document, so that tests can tell versions apart.
inline std::string helpArchiveBytes(const std::filesystem::path& scratch, const std::string& marker = "first") {
  std::string index = "<html><body><p>" + marker + "</p>\n";
  for (const char* page : {"Welcome", "Extensions"}) {
    index += std::string("<h2><a name=\"Page=") + page + "\"></a>" + page + "</h2>\n";
    // Enough text between the topics that the view must scroll to reach one.
    for (int i = 0; i < 80; ++i) index += "<p>About the page " + std::string(page) + ".</p>\n";
  }
  index += std::string("<p><a href=\"other.htm\">other</a> <a href=\"../../../../outside.htm\">outside</a> "
                       "<a href=\"") + kHelpWebLink + "\">web</a></p></body></html>\n";
  const auto file = scratch / "help-archive.zip";
  writeZip(file, {zipFolder("_Help/"), zipFolder("_Help/LumivantVisionSoftware/"),
                  ZipItem("_Help/LumivantVisionSoftware/index.htm", index),
                  ZipItem("_Help/LumivantVisionSoftware/other.htm", "<html><body>other page</body></html>")});
  return readFile(file);
}

// The help start document below an application folder, as a host path.
inline std::filesystem::path helpStartHostPath(const std::filesystem::path& appDir) {
  return appDir / "_LumivantInstallData" / "_Help" / "LumivantVisionSoftware" / "index.htm";
}

}  // namespace lv::test
