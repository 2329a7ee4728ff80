/*
 * Builds the download tree. generate checks the options, empties both host folders, writes each
 * wizard row's file through its component payload, then the help archive and upgrade information
 * on the main host, then a signed list per host, and finally counts the files. A row's file lies
 * at its host folder, then its server path without the leading root, then its file name.
 */
#include "vendor_world/repository_generator.h"

#include <algorithm>
#include <set>

#include "components/wizard_pages.h"
#include "core/download_server.h"
#include "vendor_world/component_payload.h"
#include "vendor_world/list_signer.h"
#include "vendor_world/vendor_documents.h"

namespace fs = std::filesystem;

namespace lv::vendor {

namespace {

// A server path ("/lumivant/files/python 26/") as a folder below a host's.
fs::path relativeFolder(std::string_view serverPath) { return fs::path(std::string(serverPath)).relative_path(); }

}  // namespace

RepositoryGenerator::RepositoryGenerator(RepositoryOptions options) : options_(std::move(options)) {
  options_.mainUrl = download_server::normalizeBaseUrl(options_.mainUrl);
}

// Every host other than ServerHost::second maps to the main folder.
fs::path RepositoryGenerator::hostFolder(const fs::path& folder, ServerHost host) {
  return folder / (host == ServerHost::second ? kSecondHostFolder : kMainHostFolder);
}

// A row on the second host with server path "/a/b/" and file name "x.exe" lies at
// folder/second/a/b/x.exe.
fs::path RepositoryGenerator::rowFile(const fs::path& folder, const ComponentRow& row) {
  return hostFolder(folder, row.host) / relativeFolder(row.serverPath) / row.fileName;
}

// fileCount_ is reset first and set only at the end, so a failed run reports 0.
bool RepositoryGenerator::generate(std::string& error) {
  fileCount_ = 0;
  if (!options_.mainUrl.starts_with("http://")) {
    error = "the main host's URL must begin with http:// (got \"" + options_.mainUrl + "\")";
    return false;
  }
  // Both programs must be regular files; the error_code overload keeps a missing path from
  // throwing.
  for (const auto& program : {options_.mainApplication, options_.installer}) {
    std::error_code ec;
    if (!fs::is_regular_file(program, ec)) {
      error = "no program at " + program.string();
      return false;
    }
  }
  // The development key is used unless a signing key path is given; a failure to read that key
  // ends the run.
  MinisignSecretKey key = developmentSecretKey();
  if (!options_.signingKey.empty() && !readSecretKey(options_.signingKey, key, error)) return false;
  std::error_code ec;
  // Errors from remove_all and create_directories are ignored through ec, so a host folder that
  // does not exist yet is no failure.
  for (ServerHost host : {ServerHost::main, ServerHost::second}) fs::remove_all(hostFolder(options_.folder, host), ec);
  fs::create_directories(options_.folder, ec);

  const VendorContext context(options_);
  // Rows are written before the repository documents, and the signed lists after both, so each
  // list is written once every other file exists.
  if (!writeRows(context, error) || !writeRepositoryDocuments(context, error)) return false;
  for (ServerHost host : {ServerHost::main, ServerHost::second}) {
    if (!writeSignedList(hostFolder(options_.folder, host), key, error)) return false;
  }
  for (ServerHost host : {ServerHost::main, ServerHost::second}) {
    // Counts every regular file below both host folders, the signed lists included.
    for (const auto& entry : fs::recursive_directory_iterator(hostFolder(options_.folder, host), ec)) {
      if (entry.is_regular_file()) ++fileCount_;
    }
  }
  return true;
}

// Rows that resolve to a file already written are skipped, so each file is written once. A row
// with no payload stops the run with an error naming its component and file, and a payload's error
// is prefixed with the component name.
bool RepositoryGenerator::writeRows(const VendorContext& context, std::string& error) {
  std::set<fs::path> written;
  for (const WizardPageInfo& page : wizardPages()) {
    for (const ComponentRow& row : page.rows) {
      const fs::path file = rowFile(options_.folder, row);
      // The prerequisite and core rows stand on two pages each.
      if (!written.insert(file).second) continue;
      const ComponentPayload* payload = findComponentPayload(row.componentName);
      if (!payload) {
        error = std::string("the vendor world has nothing for the row \"") + row.componentName + "\" (" + row.fileName +
                ")";
        return false;
      }
      if (!payload->write(context, row, file, error)) {
        error = std::string(row.componentName) + ": " + error;
        return false;
      }
    }
  }
  return true;
}

// Collects one help topic per distinct page name, in page order, keeping the header text of the
// first page with that name.
bool RepositoryGenerator::writeRepositoryDocuments(const VendorContext& context, std::string& error) {
  const fs::path mainRoot = hostFolder(options_.folder, ServerHost::main);
  const fs::path repository = mainRoot / relativeFolder(download_server::kRepositoryPath);
  std::vector<HelpTopic> topics;
  for (const WizardPageInfo& page : wizardPages()) {
    const bool known =
        std::any_of(topics.begin(), topics.end(), [&](const HelpTopic& t) { return t.pageName == page.pageName; });
    if (!known) topics.push_back({page.pageName, page.headerText});
  }
  // The help archive is written first; if it fails, && skips the upgrade information.
  return writeHelpArchive(topics, repository / kHelpArchive, error) &&
         writeUpgradeInformation(context, repository / kUpgradeInformation, mainRoot, error);
}

}  // namespace lv::vendor
