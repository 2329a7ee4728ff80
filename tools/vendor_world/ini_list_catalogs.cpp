/*
 * Writes the two INI-list catalogs, tutorials and resources, each as CRLF text with one section
 * per entry of a fixed table. For each entry it also writes the file that the section's URL names
 * into the list's own folder. For a tutorial that file is an archive holding a generated PDF and a
 * nested profile zip; for a resource it is a generated PDF or HTML page. The list itself is
 * written only after all of these files; the first failure returns false and no list is written.
 */
#include "vendor_world/ini_list_catalogs.h"

#include "platform/text.h"
#include "platform/zip_writer.h"
#include "vendor_world/pdf_document.h"
#include "vendor_world/profile_archive.h"
#include "vendor_world/vendor_archive.h"

namespace fs = std::filesystem;

namespace lv::vendor {

namespace {

// One tutorial section. The helpers below derive its archive, PDF and profile zip names from these
// fields, so the list's keys and the files written beside it always agree.
struct Tutorial {
  const char* section;
  const char* caption;
  const char* name;  // empty: left out, so the folder is the caption
  const char* profileName;
  const char* topic;
};

// "A Getting Started" and "B Getting Started" share a tab; "Basics", with
// no blank, is a tab of its own.
constexpr Tutorial kTutorials[] = {
    {"T01 Getting Started", "Your First Inspection", "T01_FirstInspection", "TutorialFirstInspection",
     "Load a profile, grab an image and run the inspection once."},
    {"T02 Getting Started", "Camera Setup", "T02_CameraSetup", "TutorialCameraSetup",
     "Connect a camera, choose its driver and adjust exposure and gain."},
    {"T03 Image Processing", "Filtering Images", "T03_Filtering", "TutorialFiltering",
     "Smooth, sharpen and threshold an image before measuring it."},
    {"T04 Image Processing", "Measuring Edges", "", "TutorialMeasuringEdges",
     "Find edges along a line and measure the distance between them."},
    {"T05 Python Scripting", "Python Tool Basics", "T05_PythonTool", "TutorialPythonTool",
     "Write a Python tool that reads the results of the other tools."},
    {"Basics", "Lumivant Overview", "T00_Overview", "TutorialOverview",
     "The windows of Lumivant and what each of them is for."},
};

// One resource section. Its file is both the last part of the section's URL and the name its
// document is written under, beside the list.
struct Resource {
  const char* section;
  const char* name;
  const char* file;  // a .pdf is downloaded before it opens; anything else opens as a link
  bool rightColumn;
};

constexpr Resource kResources[] = {
    {"R01 Documentation", "Lumivant 9.3 User Manual", "Lumivant 9.3 User Manual.pdf", false},
    {"R02 Documentation", "Release Overview 9.3", "Lumivant 9.3 Release Overview.pdf", true},
    {"R03 Documentation", "Python Scripting Guide", "Lumivant Python Scripting Guide.pdf", false},
    {"R04 Documentation", "Camera Compatibility List", "Lumivant Camera Compatibility.pdf", true},
    {"R05 Application Notes", "Lighting for Inspection", "AppNote Lighting.pdf", false},
    {"R06 Application Notes", "Calibrating a Camera", "AppNote Calibration.pdf", false},
    {"R07 Application Notes", "Robot Hand-Eye Calibration", "AppNote Hand Eye.pdf", true},
    {"R08 Online", "Lumivant Product Page", "LumivantProduct.htm", false},
    {"R09 Online", "Norvanta Support", "NorvantaSupport.htm", true},
};

// One fixed stamp for every entry of each tutorial archive and of its nested profile zip, so the
// same tables always give the same archive bytes.
constexpr std::uint32_t kTutorialsTime = platform::dosDateTime(2012, 8, 22, 10, 0, 0);

// Falls back to the caption when name is empty. T04 gives the folder "Measuring Edges" and the
// archive "Tutorial_Measuring Edges.zip".
std::string folderOf(const Tutorial& t) { return *t.name ? t.name : t.caption; }
std::string pdfOf(const Tutorial& t) { return std::string(t.caption) + ".pdf"; }
std::string profileZipOf(const Tutorial& t) { return std::string(t.profileName) + ".zip"; }
std::string archiveOf(const Tutorial& t) { return "Tutorial_" + folderOf(t) + ".zip"; }

std::string tutorialPdf(const Tutorial& t) {
  return PdfDocument(t.caption)
      .line(format("Lumivant 9.3 tutorial: %s", t.caption))
      .line("")
      .line(t.topic)
      .line(format("Its profile, %s, is loaded with the tutorial's Run button.", t.profileName))
      .bytes();
}

// A tutorial archive holds its PDF document and the zip of its profile.
bool writeTutorialArchive(const VendorContext& context, const Tutorial& t, const fs::path& file, std::string& error) {
  // The profile is zipped first and read back as bytes through the context, so it can go into the
  // tutorial archive as a single entry. On failure, error has already been set.
  VendorArchive profile(kTutorialsTime);
  addProfile(profile, t.profileName, t.caption, "1.0");
  const auto profileZip =
      context.bytesOf([&](const fs::path& f, std::string& e) { return profile.write(f, e); }, error);
  if (!profileZip) return false;
  VendorArchive archive(kTutorialsTime);
  // Entry names equal the list's PDFName and ProfileZIP values, for example "Camera Setup.pdf" and
  // "TutorialCameraSetup.zip".
  archive.add(pdfOf(t), tutorialPdf(t));
  archive.add(profileZipOf(t), *profileZip);
  return archive.write(file, error);
}

std::string resourceDocument(const Resource& r) {
  // The kind is chosen by the file's suffix alone: ".pdf" gives a one-page PDF titled by the name,
  // and anything else gives a small HTML page.
  if (std::string_view(r.file).ends_with(".pdf")) {
    return PdfDocument(r.name)
        .line(format("%s - Lumivant Vision Software 9.3", r.name))
        .line("")
        .line("Published by Norvanta AS with the Lumivant 9.3 release.")
        .bytes();
  }
  return format(
      "<html><head><title>%s</title></head><body><h1>%s</h1>"
      "<p>Lumivant Vision Software 9.3 by Norvanta AS.</p></body></html>\r\n",
      r.name, r.name);
}

}  // namespace

bool writeTutorials(const VendorContext& context, const ComponentRow& row, const fs::path& file, std::string& error) {
  std::string list;
  for (const auto& t : kTutorials) {
    list += format("[%s]\r\nCaption=%s\r\n", t.section, t.caption);
    if (*t.name) list += format("Name=%s\r\n", t.name);
    // The URL joins the row's server folder with the same archive name that is written beside the
    // list on the next step.
    list += format("ProfileName=%s\r\nProfileZIP=%s\r\nURL=%s\r\nPDFName=%s\r\n\r\n", t.profileName, profileZipOf(t),
                   context.url(row.serverPath, archiveOf(t)), pdfOf(t));
    // Stops at the first archive that fails, before the list is written, so no list is left naming
    // an archive that was not made.
    if (!writeTutorialArchive(context, t, file.parent_path() / archiveOf(t), error)) return false;
  }
  return writeRepositoryFile(file, list, error);
}

bool writeResources(const VendorContext& context, const ComponentRow& row, const fs::path& file, std::string& error) {
  std::string list;
  for (const auto& r : kResources) {
    list += format("[%s]\r\nName=%s\r\nURL=%s\r\n", r.section, r.name, context.url(row.serverPath, r.file));
    // Only right-column entries get a Column key; the others carry none.
    if (r.rightColumn) list += "Column=2\r\n";
    list += "\r\n";
    if (!writeRepositoryFile(file.parent_path() / r.file, resourceDocument(r), error)) return false;
  }
  return writeRepositoryFile(file, list, error);
}

}  // namespace lv::vendor
