#pragma once
// Playing an uninstaller package: the program a setup's UninstallString
// names. It may ask first ("Please confirm", answered with Yes), show a
// window while it works (TightVNC's "<DisplayName> Uninstall "), say that it
// is done ("Uninstall Finished!", closed by whoever watches), and hand the
// work to a copy of itself so that the started process ends at once; all of
// that comes from its manifest's [Uninstaller] section.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/package.h"

namespace lv::platform {

class Machine;

// Removes what the setup of an Uninstall key installed: its product (with
// the items recorded there), the items of its setup record, and the key
// itself. 0 when all is gone; ERROR_UNKNOWN_PRODUCT when neither a record
// nor the key exists; ERROR_INSTALL_FAILURE when something stayed (the
// record then keeps what is left). Journaled like removeProduct.
std::uint32_t removeSetup(const Machine& machine, std::string_view uninstallKey);

class PackageUninstaller {
 public:
  // The argument that starts the detached copy, after the manner of the
  // "_?=" of self-deleting uninstallers.
  static constexpr const char* kDetachedArgument = "_?=";
  static bool isDetachedCopy(const std::vector<std::string>& argv);

  // `argv` as the runner got it; `packageFile` is the uninstaller's own file.
  PackageUninstaller(const Machine& machine, const Package& package, std::filesystem::path packageFile,
                     std::vector<std::string> argv);

  // 0 removed (or handed to the detached copy); ERROR_INSTALL_USEREXIT when
  // the confirmation was not answered with Yes (nothing is removed); else
  // what removeSetup answers.
  std::uint32_t run();

 private:
  std::string expand(std::string_view text) const;
  std::uint32_t startDetachedCopy();

  const Machine& machine_;
  const Package& package_;
  std::filesystem::path packageFile_;
  std::vector<std::string> argv_;
};

}  // namespace lv::platform
