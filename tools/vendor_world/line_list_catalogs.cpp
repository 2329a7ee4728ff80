/*
 * Writes the two line-list catalogs, demo profiles and templates, through one shared routine.
 * writeLineList turns each table item into a CRLF section and builds that item's zip beside the
 * list. Its caller supplies an archive-name prefix, a fixed time stamp and a fill callback that
 * decides what each zip holds. The list is written last, so a failed archive returns false before
 * any list exists.
 */
#include "vendor_world/line_list_catalogs.h"

#include <span>
#include <string_view>

#include "platform/text.h"
#include "platform/zip_writer.h"
#include "vendor_world/profile_archive.h"
#include "vendor_world/vendor_archive.h"

namespace fs = std::filesystem;

namespace lv::vendor {

namespace {

// One section of a line list: the tab it belongs to and its keys. An empty
// ClassName is left out of the list, so the item's folder is its name.
struct Item {
  // The section name. Several items share one tab, so the list repeats section names, with one
  // section per item.
  const char* tab;
  const char* name;
  const char* className;
  const char* versionLabel;
};

// More 2D profiles than a tab shows, and one without a ClassName.
constexpr Item kProfiles[] = {
    {"2D", "Blob Analysis", "BlobAnalysis", "1.0"},
    {"2D", "Edge Detection", "", "1.1"},
    {"2D", "Barcode Reading", "BarcodeReading", "1.0"},
    {"2D", "OCR Reading", "OcrReading", "1.2"},
    {"2D", "Pattern Matching", "PatternMatching", "2.0"},
    {"2D", "Color Sorting", "ColorSorting", "1.0"},
    {"2D", "Gauging", "Gauging", "1.0"},
    {"2D", "Presence Check", "PresenceCheck", "1.0"},
    {"2D", "Label Inspection", "LabelInspection", "1.1"},
    {"2D", "Hole Counting", "HoleCounting", "1.0"},
    {"2D", "Surface Defects", "SurfaceDefects", "1.0"},
    {"3D", "Height Measurement", "HeightMeasurement", "1.0"},
    {"3D", "Volume Check", "VolumeCheck", "1.0"},
    {"3D", "Laser Triangulation", "LaserTriangulation", "1.3"},
    {"Robotics", "Pick And Place", "PickAndPlace", "1.0"},
    {"Robotics", "Hand Eye Calibration", "HandEyeCalibration", "1.0"},
};

constexpr Item kTemplates[] = {
    {"Inspection", "Blob Inspection", "BlobInspection", "1.0.2.0"},
    {"Inspection", "Scratch Finder", "ScratchFinder", "1.1.0.0"},
    {"Inspection", "Print Quality", "", "1.0.0.3"},
    {"Inspection", "Seal Check", "SealCheck", "2.0.0.1"},
    {"Inspection", "Cap Inspection", "CapInspection", "1.0.0.0"},
    {"Inspection", "Fill Level", "FillLevel", "1.2.0.0"},
    {"Inspection", "Connector Pins", "ConnectorPins", "1.0.1.0"},
    {"Inspection", "Solder Joints", "SolderJoints", "1.0.0.5"},
    {"Inspection", "Tablet Count", "TabletCount", "1.0.0.0"},
    {"Inspection", "Glass Defects", "GlassDefects", "1.0.0.2"},
    {"Measurement", "Caliper", "Caliper", "1.0.0.0"},
    {"Measurement", "Circle Fit", "CircleFit", "1.1.0.0"},
    {"Measurement", "Gap Gauge", "GapGauge", "1.0.3.0"},
    {"Identification", "Data Matrix", "DataMatrix", "2.1.0.0"},
    {"Identification", "Text Verify", "TextVerify", "1.0.0.0"},
};

constexpr std::uint32_t kProfilesTime = platform::dosDateTime(2012, 8, 20, 10, 0, 0);
constexpr std::uint32_t kTemplatesTime = platform::dosDateTime(2012, 8, 21, 10, 0, 0);

// An empty className falls back to the name, so "Edge Detection" is used as both its folder and
// its archive-name part.
std::string folderOf(const Item& item) { return *item.className ? item.className : item.name; }

// The list, and each item's archive (named by `archiveName`, filled by
// `fill`) beside it.
template <typename Fill>
bool writeLineList(const VendorContext& context, const ComponentRow& row, const fs::path& file,
                   std::span<const Item> items, const char* archivePrefix, std::uint32_t time, Fill fill,
                   std::string& error) {
  std::string list;
  for (const auto& item : items) {
    // For example "Demo_BlobAnalysis_1.0.zip", or "Template_Print Quality_1.0.0.3.zip" for the
    // template without a ClassName. The same name goes both into the URL and onto disk.
    const std::string archiveName = format("%s_%s_%s.zip", archivePrefix, folderOf(item), item.versionLabel);
    list += format("[%s]\r\nName=%s\r\n", item.tab, item.name);
    // An item without a className gets no ClassName key at all, not an empty one.
    if (*item.className) list += format("ClassName=%s\r\n", item.className);
    list += format("VersionLabel=%s\r\nURL=%s\r\n\r\n", item.versionLabel, context.url(row.serverPath, archiveName));
    // Each item gets a fresh archive stamped with the list's fixed time, so reruns give identical
    // bytes.
    VendorArchive archive(time);
    fill(archive, item);
    if (!archive.write(file.parent_path() / archiveName, error)) return false;
  }
  return writeRepositoryFile(file, list, error);
}

}  // namespace

bool writeDemoProfiles(const VendorContext& context, const ComponentRow& row, const fs::path& file,
                       std::string& error) {
  // A profile archive carries the profile's own folder.
  return writeLineList(
      context, row, file, kProfiles, "Demo", kProfilesTime,
      [](VendorArchive& archive, const Item& item) {
        // The profile folder is the item's folder, its caption is the item's name, and its version
        // is the VersionLabel.
        addProfile(archive, folderOf(item), item.name, item.versionLabel);
      },
      error);
}

bool writeTemplates(const VendorContext& context, const ComponentRow& row, const fs::path& file, std::string& error) {
  // A template archive carries its folder named by class and version.
  return writeLineList(
      context, row, file, kTemplates, "Template", kTemplatesTime,
      [](VendorArchive& archive, const Item& item) {
        const std::string folder = folderOf(item) + "_" + item.versionLabel;
        archive.add(folder + "/" + folderOf(item) + ".lvt",
                    format("[Template]\r\nName=%s\r\nVersion=%s\r\nTools=3\r\n", item.name, item.versionLabel));
        archive.add(folder + "/ReadMe.txt", format("%s %s: a template for the Lumivant Vision Software 9.3.\r\n",
                                                   item.name, item.versionLabel));
      },
      error);
}

}  // namespace lv::vendor
