/*
 * Generates the repository's non-catalog documents. The readme and the release notes are built as
 * RTF with RtfDocument, and the help is an HTML index plus a style sheet packed into a
 * VendorArchive. The upgrade information is an INI text naming the newer build. That build is this
 * installer's bytes, stamped with the newer version under a partial name and then renamed into the
 * main host's tree.
 */
#include "vendor_world/vendor_documents.h"

#include "core/download_server.h"
#include "platform/text.h"
#include "platform/version_resource.h"
#include "platform/zip_writer.h"
#include "vendor_world/rtf_document.h"
#include "vendor_world/vendor_archive.h"

namespace fs = std::filesystem;

namespace lv::vendor {

namespace {

// Every entry of the help archive carries this one time.
constexpr std::uint32_t kHelpTime = platform::dosDateTime(2012, 8, 24, 9, 0, 0);

// The text is the same for every row, since writeReadme passes neither its context nor its row in.
std::string readme() {
  return RtfDocument()
      .title("Lumivant Vision Software 9.3.0.526")
      .paragraph(
          "Welcome to the **Lumivant Vision Software 9.3**. These notes cover the installation of this "
          "release and what changed since 9.2.")
      .heading("Before you install")
      .bullets({"Install the **pre-requisites** first: the Visual C++ 2005 SP1 and 2008 SP1 runtimes, the .NET "
                "Framework 2.0 and Windows Installer 3.1.",
                "Install the **Lumivant Runtime** before the Lumivant Vision Software.",
                "The Python 2.6 extensions are needed by the demo profiles; OpenCV 2.3.1 and 2.4.2 exclude each "
                "other."})
      // Quotes and dashes of code page 1252 that Latin-1 does not have.
      .heading("What\x92s new in 9.3")
      .bullets({"A second-generation array library, **\x93Korlib2\x94**, beside the Intel and Visual C builds.",
                "Demo profiles, templates and tutorials install from the wizard's catalog pages.",
                "The installer keeps its builds side by side and announces newer ones."})
      .heading("Known issues")
      .paragraph(
          "Close the Lumivant Vision Software before you change the array library build \x96 the file in use "
          "cannot be replaced while it runs.")
      .paragraph("\xA9 2012 Norvanta AS. All rights reserved.")
      .text();
}

std::string releaseNotes() {
  return RtfDocument()
      .title(kNewerVersionName)
      .paragraph(
          "This build replaces the **9.3.0.526** installer. Download it from the link on the Home page; "
          "the wizard switches to it from the installer version list.")
      .heading("Changes")
      .bullets({"Faster downloads of the demo profiles.", "The resource list opens PDF documents from the cache.",
                "Corrected texts on the Optional Lumivant Modules page."})
      .text();
}

// A link list comes first, then one heading per topic that carries the anchor as both name and id;
// a topic {"Home", "Home page"} gives the link "#Page=Home" and the anchor "Page=Home". Lines end
// in CRLF throughout.
std::string helpIndex(const std::vector<HelpTopic>& topics) {
  std::string html =
      "<html>\r\n<head>\r\n<title>Lumivant Vision Software 9.3.0.526 Installer - Help</title>\r\n"
      "<link rel=\"stylesheet\" href=\"help.css\">\r\n</head>\r\n<body>\r\n"
      "<h1>Lumivant Vision Software 9.3.0.526 Installer</h1>\r\n<ul>\r\n";
  for (const auto& t : topics) html += format("<li><a href=\"#Page=%s\">%s</a></li>\r\n", t.pageName, t.title);
  html += "</ul>\r\n";
  for (const auto& t : topics) {
    html += format("<h2><a name=\"Page=%s\" id=\"Page=%s\"></a>%s</h2>\r\n", t.pageName, t.pageName, t.title);
    html += format(
        "<p>The page <b>%s</b> of the installer. Its buttons act on the components it lists; the "
        "status line at its bottom says what to do next.</p>\r\n",
        t.title);
  }
  return html + "</body>\r\n</html>\r\n";
}

}  // namespace

bool writeReadme(const VendorContext&, const ComponentRow&, const fs::path& file, std::string& error) {
  return writeRepositoryFile(file, readme(), error);
}

bool writeHelpArchive(const std::vector<HelpTopic>& topics, const fs::path& file, std::string& error) {
  VendorArchive archive(kHelpTime);
  // This add also creates the folder entries "_Help/" and "_Help/LumivantVisionSoftware/", which
  // the style sheet then shares.
  archive.add(kHelpStartDocument, helpIndex(topics));
  archive.add("_Help/LumivantVisionSoftware/help.css",
              "body { font-family: Arial, sans-serif; font-size: 10pt; }\r\nh2 { color: #003366; }\r\n");
  return archive.write(file, error);
}

bool writeUpgradeInformation(const VendorContext& context, const fs::path& file, const fs::path& mainRoot,
                             std::string& error) {
  // Both path keys are folder URLs: url with an empty file name is mainUrl followed by the server
  // path, whose trailing '/' ends it, so a mainUrl "M" gives
  // "M/lumivant/files/InstallerDownloads/Lumivant9.3/527/" for InstallerFilePath.
  const std::string text = format(
      "[%s]\r\nLatestVersionName=%s\r\nLatestVersionNumber=%s\r\nReleaseNotesFileName=%s\r\n"
      "ReleaseNotesFilePath=%s\r\nInstallerFileName=%s\r\nInstallerFilePath=%s\r\n",
      kUpgradeSection, kNewerVersionName, kNewerVersionNumber, kReleaseNotes,
      context.url(download_server::kRepositoryPath, ""), kNewerInstaller, context.url(kNewerInstallerPath, ""));
  if (!writeRepositoryFile(file, text, error)) return false;
  // The release notes go into the same folder as the upgrade information file.
  if (!writeRepositoryFile(file.parent_path() / kReleaseNotes, releaseNotes(), error)) return false;

  // The newer build: this build's installer with the newer version.
  const fs::path installer = mainRoot / fs::path(kNewerInstallerPath).relative_path() / kNewerInstaller;
  const auto bytes = readBytes(context.options().installer);
  if (!bytes) {
    error = "the installer " + context.options().installer.string() + " cannot be read";
    return false;
  }
  // Stamped before it takes its name, so that nobody fetches the old version.
  fs::path partial = installer;
  partial += ".lvpart";
  // writeRepositoryFile also creates the build's folder below mainRoot.
  if (!writeRepositoryFile(partial, *bytes, error)) return false;
  std::error_code ec;
  // The stamp is written into the partial copy, and a partial copy that cannot be stamped is
  // deleted again.
  if (!platform::writeFileVersion(partial, *platform::parseFileVersion(kNewerVersionNumber))) {
    fs::remove(partial, ec);
    error = installer.string() + ": its version cannot be stamped";
    return false;
  }
  fs::rename(partial, installer, ec);
  // A failed rename leaves the stamped partial copy in place.
  if (ec) error = installer.string() + ": cannot be written";
  return !ec;
}

}  // namespace lv::vendor
