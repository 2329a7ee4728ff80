// The components that come as zip archives and that the installer unpacks
// itself: OpenCV 2.3.1 and 2.4.2, the IPP module, the Virovo DER files, the
// camera driver and the PX Controller. Each archive holds exactly the file
// set the probes test, laid out as it lands in its target folder.
#include "components/installation_probes.h"
#include "platform/zip_writer.h"
#include "vendor_world/component_payload.h"
#include "vendor_world/stand_in_files.h"
#include "vendor_world/vendor_archive.h"

namespace fs = std::filesystem;

namespace lv::vendor {

namespace {

bool writeFileSet(const std::vector<std::string>& names, const char* description, const char* version,
                  std::uint32_t time, const fs::path& file, std::string& error) {
  VendorArchive archive(time);
  for (const auto& name : names) {
    const std::string base = name.substr(name.find_last_of('\\') + 1);
    archive.add(name, isTextFileName(base) ? standInText(base, description)
                                           : withVersionResource(standInBinary(base, description), base, version));
  }
  return archive.write(file, error);
}

bool writeOpenCv231(const VendorContext&, const ComponentRow&, const fs::path& file, std::string& error) {
  return writeFileSet(InstallationProbes::openCv231Files(), "OpenCV 2.3.1", "2.3.1.0",
                      platform::dosDateTime(2011, 8, 18, 12, 0, 0), file, error);
}

bool writeOpenCv242(const VendorContext&, const ComponentRow&, const fs::path& file, std::string& error) {
  return writeFileSet(InstallationProbes::openCv242Files(), "OpenCV 2.4.2", "2.4.2.0",
                      platform::dosDateTime(2012, 7, 3, 12, 0, 0), file, error);
}

bool writeIpp(const VendorContext&, const ComponentRow&, const fs::path& file, std::string& error) {
  return writeFileSet(InstallationProbes::ippFiles(), "Intel IPP 7.0 for Lumivant 9.3.0.524", "7.0.205.1024",
                      platform::dosDateTime(2012, 5, 21, 8, 30, 0), file, error);
}

bool writeVirovoDer(const VendorContext&, const ComponentRow&, const fs::path& file, std::string& error) {
  return writeFileSet(InstallationProbes::virovoDerFiles(), "Virovo DER 1.0.0.3", "1.0.0.3",
                      platform::dosDateTime(2012, 4, 2, 15, 20, 0), file, error);
}

bool writeCameraDriver(const VendorContext&, const ComponentRow&, const fs::path& file, std::string& error) {
  return writeFileSet({kCameraDriverFile}, "Shared Memory Camera Driver", "1.0.0.5",
                      platform::dosDateTime(2012, 6, 12, 11, 0, 0), file, error);
}

// Its version file is not in the archive: the installer writes it.
bool writeController(const VendorContext&, const ComponentRow&, const fs::path& file, std::string& error) {
  return writeFileSet(InstallationProbes::controllerFiles(), "PX Controller 1.0.0.1(3587)", "1.0.0.1",
                      platform::dosDateTime(2012, 1, 30, 14, 45, 0), file, error);
}

constexpr ComponentPayload kPayloads[] = {
    {component_name::kOpenCv231, writeOpenCv231},
    {component_name::kOpenCv242, writeOpenCv242},
    {component_name::kIpp, writeIpp},
    {component_name::kVirovoDer, writeVirovoDer},
    {component_name::kCameraDriver, writeCameraDriver},
    {component_name::kController, writeController},
};

}  // namespace

std::span<const ComponentPayload> archivePayloads() { return kPayloads; }

}  // namespace lv::vendor
