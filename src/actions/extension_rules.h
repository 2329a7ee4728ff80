#pragma once
// The rules of the recommended extensions: a later group installs the
// earlier ones first, the two OpenCV 2.X versions exclude each other, and
// the runtime's own Python DLL steps aside while a system-wide Python 2.6 is
// installed. The page's buttons and the install command both follow them.
#include <span>
#include <string>
#include <string_view>

#include "core/app_context.h"

namespace lv {

inline constexpr const char* kPythonDllRenameFailed =
    "Error: Unable to rename the Python DLL. It may be in use.\nPlease close the Lumivant Vision Software, if its "
    "open; and try again.";
// The other version's name twice, this one's twice, the other's once more.
inline constexpr const char* kOpenCvExclusiveFormat =
    "Only one of the OpenCV 2.X Extensions can be installed on a computer.\nOpenCV %s Extensions are already "
    "installed on this computer.\n\nDo you want to un-install OpenCV %s Extensions and install OpenCV %s "
    "Extensions?\n\nPlease click on 'Yes' button to proceed and install OpenCV %s Extensions.\nPlease click on 'No' "
    "to abort and to continue using OpenCV %s Extensions.\n";
// The install stops when the other version is still there after its
// uninstall: both in one folder would mix their files.
inline constexpr const char* kOpenCvStillInstalledFormat =
    "Error: OpenCV %s Extensions could not be un-installed, so OpenCV %s Extensions were not installed.\nPlease "
    "try again.";

// Rows of the extensions page.
namespace extension_row {
inline constexpr int kPython = 0;
inline constexpr int kOpenCv231 = 7;
inline constexpr int kOpenCv242 = 8;
}  // namespace extension_row

// One group of the page with its two buttons.
struct ExtensionGroup {
  const char* name;  // as the install command's --group takes it
  int installButton;
  int uninstallButton;
  int first, last;     // the group's own rows: its uninstall range
  int installLast;     // its install range runs from row 0 to this one; -1: `installList`
  int installList[5];  // the OpenCV 2.X versions: this one first, then its Python prerequisites
  int otherVersion;    // the row of the version this one excludes; -1 for none
  bool pythonDllStep;  // the Python DLL step, with messages, after install and uninstall
};

std::span<const ExtensionGroup> extensionGroups();
// By name, ignoring case; null for none.
const ExtensionGroup* extensionGroupNamed(std::string_view name);
// The group whose buttons sit on `row`; null for none.
const ExtensionGroup* extensionGroupOfRow(int row);

// The batch runs over the page's rows that the rules start: the page's
// guarded runs or a command's plain ones. Each reads the states again when
// it ends.
class ExtensionBatches {
 public:
  virtual ~ExtensionBatches() = default;
  virtual int installRange(int first, int last) = 0;
  virtual int installSelection(const int (&rows)[5]) = 0;
  virtual int uninstallRange(int first, int last) = 0;
  virtual std::string stateOf(int row) const = 0;
};

// Moves the runtime's "python26.dll" aside to "py26.dll" while a Python 2.6
// product is installed, and back when none is. 1 done or nothing to do; -1
// no runtime folder; -2 a rename failed. Messages only when `showMessages`.
int pythonDllStep(const AppContext& context, bool showMessages);

// What the Python DLL step does without a runtime installed: the page's
// buttons tell (-1 after the message); a command passes over it, as there is
// no copy of the DLL to follow.
enum class WithoutRuntime { Tell, Pass };
// The step with messages, after an install or removal of Python 2.6.6.
int followPython(const AppContext& context, WithoutRuntime withoutRuntime);

// The OpenCV 2.X versions exclude each other: when the other version of
// `row` is not "Not Installed", asks whether to remove it and, on Yes, does.
// True when the install may go on.
bool makeRoomForOpenCv(const AppContext& context, int row, ExtensionBatches& batches);

// What the group's Install and Uninstall buttons do. Results: 1 success, -1
// failure or refusal (also when the Python DLL step after the run failed: the
// run itself stands), 0 from a guarded run that caught an exception.
int installExtensionGroup(const AppContext& context, const ExtensionGroup& group, ExtensionBatches& batches,
                          WithoutRuntime withoutRuntime = WithoutRuntime::Tell);
int uninstallExtensionGroup(const AppContext& context, const ExtensionGroup& group, ExtensionBatches& batches,
                            WithoutRuntime withoutRuntime = WithoutRuntime::Tell);

}  // namespace lv
