#pragma once
// The catalogs published as INI lists: the tutorials ("526tutorials.ini.txt")
// and the resources ("526resorces.ini.txt"). A section name's part from its
// first blank on is its tab. Each list is written with every document and
// archive it names beside it; the URLs are the main host's.
#include <filesystem>
#include <string>

#include "components/component_row.h"
#include "vendor_world/vendor_context.h"

namespace lv::vendor {

bool writeTutorials(const VendorContext& context, const ComponentRow& row, const std::filesystem::path& file,
                    std::string& error);
bool writeResources(const VendorContext& context, const ComponentRow& row, const std::filesystem::path& file,
                    std::string& error);

}  // namespace lv::vendor
