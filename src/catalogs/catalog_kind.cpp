/*
 * Holds the fixed table of the four catalogs and looks rows up by kind or by command word. Both
 * lookups scan the table in order. catalogInfo throws std::out_of_range for a kind with no row,
 * while catalogNamed returns nullptr for an unknown word.
 */
#include "catalogs/catalog_kind.h"

#include <stdexcept>

#include "platform/text.h"

namespace lv {

namespace {

// Fields follow CatalogInfo's order. Tutorials and resources are the two rows with iniList true.
// Each kind appears once, so the first match is the only one.
constexpr CatalogInfo kCatalogs[] = {
    {CatalogKind::DemoProfiles, WizardPageId::DemoProfiles, "profiles", "DemoProfiles",
     "Lumivant Vision Demo Profiles", "526demo.txt", false, "_LumivantInstallData\\DemoProfiles", "Demo Profiles",
     155, 1129, "DProfilesTabCtrl", 156, 159, 1097, "Refresh Profiles List", 9,
     "Using default list of demo profiles.",
     "Error: Unable to get the list of demo profiles from the server.\nPlease try again.", "profile"},
    {CatalogKind::Tutorials, WizardPageId::Tutorials, "tutorials", "Tutorials", "Lumivant Vision Tutorials",
     "526tutorials.ini.txt", true, "_LumivantInstallData\\Tutorials", "Tutorials", 165, 1154, "DTutorialsTabCtrl",
     166, 167, 1155, "Refresh Tutorials List", 8, "Using default list of tutorials.",
     "Error: Unable to get the list of tutorials from the server.\nPlease try again.", "tutorial"},
    {CatalogKind::Templates, WizardPageId::Templates, "templates", "Templates", "Lumivant Vision Templates",
     "526STC.txt", false, "_LumivantInstallData\\Templates", "Templates", 175, 1190, "DTemplatesTabCtrl", 176, 177,
     1191, "Refresh Templates List", 9, "Using default list of templates.",
     "Error: Unable to get the list of templates from the server.\nPlease try again.", "template"},
    {CatalogKind::Resources, WizardPageId::Resources, "resources", "Resources", "Lumivant Vision Resources",
     "526resorces.ini.txt", true, "_LumivantInstallData\\Resources", "Resources", 157, 1137, "DResorcesTabCtrl",
     160, 161, 1133, "Refresh Resources List", 10, "Using default list of resources.",
     "Error: Unable to get the list of resources from the server.\nPlease try again.", "resource"},
};

}  // namespace

// The span views the static table directly, so it stays valid for the whole program.
std::span<const CatalogInfo> catalogInfos() { return kCatalogs; }

const CatalogInfo& catalogInfo(CatalogKind kind) {
  for (const CatalogInfo& info : kCatalogs) {
    if (info.kind == kind) return info;
  }
  throw std::out_of_range("unknown catalog");
}

const CatalogInfo* catalogNamed(std::string_view commandName) {
  for (const CatalogInfo& info : kCatalogs) {
    // Case-insensitive, so "Tutorials" and "TUTORIALS" both find the tutorials row.
    if (equalsIgnoreCase(info.commandName, commandName)) return &info;
  }
  return nullptr;
}

}  // namespace lv
