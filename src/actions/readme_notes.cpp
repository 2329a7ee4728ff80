/*
 * Loads the readme notes by running the download dialog once, then reading whatever file sits at
 * its target path, freshly fetched or cached.
 */
#include "actions/readme_notes.h"

#include "engine/download_and_install_component.h"
#include "platform/files.h"
#include "platform/win_types.h"

namespace lv {

std::optional<std::string> loadReadmeNotes(AppContext& context, const ComponentRecord& record, bool redownload,
                                           bool showErrors) {
  DDownloadAndInstallComponent dialog(context, 1, 1, record, true, redownload, showErrors);
  const int result = dialog.DoModal();
  platform::Files& files = context.files();
  const bool present = fileExists(files, dialog.targetPath());
  // A failed dialog with a file on disk means the cached copy stands in. When there is no file at
  // all, this message is not shown.
  if (showErrors && result != win::IDOK && present) context.messageBox(kUsingDefaultReadmeText, win::MB_OK);
  std::string bytes;
  if (!present || !files.readFile(dialog.targetPath(), bytes)) return std::nullopt;
  return bytes;
}

}  // namespace lv
