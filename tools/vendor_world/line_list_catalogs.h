#pragma once
// The catalogs published as line lists: the demo profiles ("526demo.txt")
// and the templates ("526STC.txt"). Each list is written with every item
// archive it names beside it; the item URLs are the main host's.
#include <filesystem>
#include <string>

#include "components/component_row.h"
#include "vendor_world/vendor_context.h"

namespace lv::vendor {

bool writeDemoProfiles(const VendorContext& context, const ComponentRow& row, const std::filesystem::path& file,
                       std::string& error);
bool writeTemplates(const VendorContext& context, const ComponentRow& row, const std::filesystem::path& file,
                    std::string& error);

}  // namespace lv::vendor
