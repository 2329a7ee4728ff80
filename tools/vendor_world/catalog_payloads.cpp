// The rows of the catalog pages and the readme page name list files and
// notes; their payloads write the list with every item it names.
#include "vendor_world/component_payload.h"
#include "vendor_world/ini_list_catalogs.h"
#include "vendor_world/line_list_catalogs.h"
#include "vendor_world/vendor_documents.h"

namespace lv::vendor {

namespace {

constexpr ComponentPayload kPayloads[] = {
    {"Lumivant Vision Demo Profiles", writeDemoProfiles},
    {"Lumivant Vision Templates", writeTemplates},
    {"Lumivant Vision Tutorials", writeTutorials},
    {"Lumivant Vision Resources", writeResources},
    {"Readme Notes", writeReadme},
};

}  // namespace

std::span<const ComponentPayload> catalogPayloads() { return kPayloads; }

}  // namespace lv::vendor
