/*
 * Runs the korlib command. It parses the optional --set, reads the IPP module's state the way the
 * modules page does, and then either changes to the named build or only recognises the build
 * already in place. Finally it prints the resulting label and state. The IPP state feeds both the
 * check that refuses a build needing IPP and the nvKorlibOptions call itself.
 */
#include "cli/korlib_command.h"

#include <cstdio>
#include <string>

#include "actions/korlib_options.h"
#include "actions/machine_component_actions.h"
#include "cli/named_records.h"
#include "components/batch_operations.h"
#include "components/wizard_pages.h"
#include "platform/text.h"
#include "platform/win_types.h"

namespace lv::cli {

namespace {

constexpr const char* kUsage = "korlib [--set N|LABEL]";
constexpr const char* kNeedsIppFormat =
    "Error: The Korlib version '%s' needs the %s module. Please install it and try again.";
// Row 0 of the modules page is taken as the IPP module's row, both for its state and for the name
// in the refusal message.
constexpr int kIppRow = 0;

// Always returns false, so a bool function can end with `return usage(...)`.
bool usage(const char* problem) {
  std::fprintf(stderr, "korlib: %s Usage: %s\nBuilds (by number or label, ignoring case):\n", problem, kUsage);
  for (const KorlibVariantInfo& v : kKorlibVariants) std::fprintf(stderr, "  %d  %s\n", v.number, v.label);
  return false;
}

// The build --set names; null without --set. False on a usage error.
bool setOption(const CommandLine& commandLine, const KorlibVariantInfo*& chosen) {
  chosen = nullptr;
  const auto& a = commandLine.arguments;
  if (a.empty()) return true;
  std::string value;
  // Two forms are accepted: "--set X" as two words, or "--set=X" as one; any other arrangement is
  // a usage error. For "--set=3", substr(6) gives "3".
  if (a[0] == "--set" && a.size() == 2) {
    value = a[1];
  } else if (a[0].rfind("--set=", 0) == 0 && a.size() == 1) {
    value = a[0].substr(6);
  } else {
    return usage("unexpected words.");
  }
  chosen = nvKorlibOptions::variantNamed(value);
  // For an unknown name the usage is printed and false is returned, with chosen left null.
  return chosen || usage(("no build '" + value + "'.").c_str());
}

// The state text of the IPP module's row, read as the modules page reads it.
std::string ippState(AppContext& context) {
  RecordSelection ipp;
  ipp.fill(context, {&wizardPage(WizardPageId::Modules).rows[kIppRow]});
  MachineComponentActions actions(context);
  // refreshStates probes the machine, so the state read next reflects what is installed now.
  BatchOperations(context, actions).refreshStates(ipp.table);
  return ipp.table.record(0).state();
}

}  // namespace

ExitStatus runKorlib(AppContext& context, const CommandLine& commandLine) {
  const KorlibVariantInfo* chosen = nullptr;
  if (!setOption(commandLine, chosen)) return ExitStatus::Usage;
  const std::string ipp = ippState(context);
  nvKorlibOptions korlib(context);
  // The refusal comes before any change is made and is shown as a message box.
  if (chosen && !nvKorlibOptions::selectable(chosen->number, nvKorlibOptions::ippInstalled(ipp))) {
    context.messageBox(format(kNeedsIppFormat, chosen->label, wizardPage(WizardPageId::Modules).rows[kIppRow].componentName),
                       win::MB_OK);
    return ExitStatus::Failed;
  }
  const int result =
      chosen ? korlib.changeKorlibVariant(chosen->number, ipp) : korlib.recogniseKorlibVariant(ipp);
  // The label is printed only when it is non-empty. The exit status is Done only when the call
  // returned at least 1 and isCorrect holds.
  if (!korlib.korlibVariantLabel.empty())
    std::printf("%s\t%s\n", korlib.korlibVariantLabel.c_str(), korlib.korlibVariantState.c_str());
  std::fflush(stdout);
  return result >= 1 && korlib.isCorrect() ? ExitStatus::Done : ExitStatus::Failed;
}

}  // namespace lv::cli
