// The runtime's array library: which build is in use, read from the files in
// the runtime's folder, and the change to another build.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "actions/korlib_options.h"
#include "actions/optional_page_rules.h"
#include "components/component_states.h"
#include "platform/text.h"
#include "support/korlib_fixtures.h"
#include "support/test_support.h"

using namespace lv;
using test::KorlibBuilds;

namespace {

// One recognition case. `arrange` sets up the runtime's folder, and `ippState` is the IPP module's
// state text passed to recogniseKorlibVariant. The last three fields are the expected number,
// label and state; variant 0 means no build matched.
struct Recognition {
  const char* what;
  std::function<void(KorlibBuilds&)> arrange;
  const char* ippState;
  int variant;
  const char* label;
  const char* state;
};

// Collects the text of every prompt the scripted interface showed, in order, so a test can compare
// the whole sequence of messages.
std::vector<std::string> messages(const ScriptedUserInterface& ui) {
  std::vector<std::string> texts;
  for (const auto& a : ui.asked()) texts.push_back(a.text);
  return texts;
}

// The runtime's display name fills both places in the format.
std::string runtimeMissing() {
  return format(kRuntimeMissingFormat, "Lumivant 9.3.0.526 Runtime", "Lumivant 9.3.0.526 Runtime");
}

}  // namespace

TEST(Korlib, RecognisesTheBuildInUseBySizeAndTime) {
  using namespace state_text;
  // Makes an arrange step that puts build `n` in use, one per case.
  const auto use = [](int n) { return [n](KorlibBuilds& b) { b.use(n); }; };
  const std::vector<Recognition> cases = {
      {"build 1", use(1), kNotInstalled, 1, "Intel Compiler DLL", "Ok"},
      {"build 2 with the IPP module", use(2), kInstalled, 2, "Intel with IPP", "Ok"},
      {"build 3", use(3), kNotInstalled, 3, "Visual C compiler DLL", "Ok"},
      {"build 4 with the IPP module", use(4), kInstalled, 4, "Visual C with IPP", "Ok"},
      {"build 5", use(5), kNotInstalled, 5, "Korlib2", "Ok"},
      {"build 2 without the IPP module", use(2), kNotInstalled, 2, "Intel with IPP", "Incorrect Version"},
      {"build 4 without the IPP module", use(4), kNotInstalled, 4, "Visual C with IPP", "Incorrect Version"},
      // Only "Not Installed" counts as no module.
      {"build 2 with a broken IPP module", use(2), kVersionMismatch, 2, "Intel with IPP", "Ok"},
      {"build 3's size at another time",
       [](KorlibBuilds& b) {
         b.use(3);
         // Build 3's library keeps its size but gets a write time just past build 3's own, so no
         // build's size and time pair matches and the variant falls to 0.
         b.files.setLastWriteTime(KorlibBuilds::inUse("KorLib.dll"), (KorlibBuilds::buildTime(3) + 1) * 1000000000);
       },
       kInstalled, 0, "Unknown Version", "Incorrect Version"},
      {"two identical builds: the lower one",
       [](KorlibBuilds& b) {
         // Build 4's library file is written with build 2's size and time, so two builds match
         // what is in use; the lower number is expected.
         b.write(KorlibBuilds::buildFile(4, "KorLib.dll"), "KorLib.dll", 2, KorlibBuilds::buildTime(2));
         b.use(4);
       },
       kInstalled, 2, "Intel with IPP", "Ok"},
      {"no library in use", [](KorlibBuilds&) {}, kInstalled, 0, "DLL Not Available", "Error"},
      {"a build whose other files are missing in place",
       [](KorlibBuilds& b) {
         b.use(5);
         // Build 5 is still recognised from KorLib.dll, but its missing second library turns the
         // state to "Error".
         b.files.deleteFile(KorlibBuilds::inUse("KorLib2.dll"));
       },
       kInstalled, 5, "Korlib2", "Error"},
  };
  for (const Recognition& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestWorld w;
    KorlibBuilds builds(*w.machine);
    c.arrange(builds);
    nvKorlibOptions korlib(w.context);
    // Recognition returns 1 in every case here, even with no library in use; a bad outcome shows
    // only in the label and state texts.
    EXPECT_EQ(korlib.recogniseKorlibVariant(c.ippState), 1);
    EXPECT_EQ(korlib.korlibVariant, c.variant);
    EXPECT_EQ(korlib.korlibVariantLabel, c.label);
    EXPECT_EQ(korlib.korlibVariantState, c.state);
    EXPECT_EQ(korlib.isCorrect(), std::string(c.state) == "Ok");
    EXPECT_TRUE(w.ui.asked().empty());
  }
}

TEST(Korlib, WithoutTheRuntimeNothingIsReadAndTheUserIsTold) {
  {
    SCOPED_TRACE("no runtime");
    test::TestWorld w;
    nvKorlibOptions korlib(w.context);
    // Without the runtime, recognition returns -1, leaves both texts empty and shows exactly one
    // message.
    EXPECT_EQ(korlib.recogniseKorlibVariant(state_text::kInstalled), -1);
    EXPECT_EQ(korlib.korlibVariantLabel, "");
    EXPECT_EQ(korlib.korlibVariantState, "");
    EXPECT_FALSE(korlib.isCorrect());
    EXPECT_EQ(messages(w.ui), std::vector<std::string>{runtimeMissing()});
    // The change also fails, and its message is appended after the first because the interface
    // keeps every prompt.
    EXPECT_EQ(korlib.changeKorlibVariant(1, state_text::kInstalled), -1);
    EXPECT_EQ(messages(w.ui), (std::vector<std::string>{runtimeMissing(), kNoRuntimePathMessage}));
  }
  {
    SCOPED_TRACE("the runtime's code under another name");
    test::TestWorld w;
    // A runtime product registered under another version's name does not count as the runtime.
    test::installRuntimeProduct(*w.machine, "Lumivant 9.3.0.520 Runtime");
    nvKorlibOptions korlib(w.context);
    EXPECT_EQ(korlib.recogniseKorlibVariant(state_text::kInstalled), -1);
    EXPECT_EQ(messages(w.ui), std::vector<std::string>{runtimeMissing()});
  }
}

TEST(Korlib, AChangeCopiesTheChosenBuildsFilesKeepingTheirTimes) {
  struct Change {
    int from, to;
    const char* label;
  };
  // The three changes go 1 to 5, 5 to 3 and 3 to 1, so leaving build 5 and its second library is
  // covered too.
  for (const Change& c : {Change{1, 5, "Korlib2"}, Change{5, 3, "Visual C compiler DLL"}, Change{3, 1, "Intel Compiler DLL"}}) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    test::TestWorld w;
    KorlibBuilds builds(*w.machine);
    builds.use(c.from);
    nvKorlibOptions korlib(w.context);
    // None of the target builds needs the IPP module, so a "Not Installed" module does not block
    // the change.
    EXPECT_EQ(korlib.changeKorlibVariant(c.to, state_text::kNotInstalled), 1);
    EXPECT_EQ(korlib.korlibVariant, c.to);
    EXPECT_EQ(korlib.korlibVariantLabel, c.label);
    EXPECT_EQ(korlib.korlibVariantState, "Ok");
    for (const char* name : KorlibBuilds::kFiles)
      EXPECT_EQ(builds.read(KorlibBuilds::inUse(name)), builds.read(KorlibBuilds::buildFile(c.to, name))) << name;
    // Only the second-generation build leaves its second library in place.
    EXPECT_EQ(builds.exists(KorlibBuilds::inUse("KorLib2.dll")), c.to == 5);
    EXPECT_TRUE(w.ui.asked().empty());
    // Read again from scratch, the copy is the build chosen.
    nvKorlibOptions again(w.context);
    again.recogniseKorlibVariant(state_text::kNotInstalled);
    EXPECT_EQ(again.korlibVariant, c.to);
  }
}

// A change that fails once the old files start going leaves no state that
// lets the user on: the texts are read again from what is in place.
TEST(Korlib, AFailedChangeIsReadAgainAndIsNoCorrectBuild) {
  struct Failure {
    const char* what;
    int chosen;
    std::function<void(KorlibBuilds&)> arrange;
    const char* message;
    const char* label;
    const char* state;
  };
  const std::vector<Failure> cases = {
      {"the chosen build lacks a file after its library", 3,
       [](KorlibBuilds& b) { b.files.deleteFile(KorlibBuilds::buildFile(3, "pyKorlib26.pyd")); },
       korlib_text::kCannotUse, "Visual C compiler DLL", "Error"},
      {"the chosen build lacks its library", 3,
       [](KorlibBuilds& b) { b.files.deleteFile(KorlibBuilds::buildFile(3, "KorLib.dll")); }, korlib_text::kCannotUse,
       "DLL Not Available", "Error"},
      {"the library in use cannot be deleted", 3,
       [](KorlibBuilds& b) {
         // A folder holding a file now stands where the library in use was, so deleting it as a
         // file fails.
         b.files.deleteFile(KorlibBuilds::inUse("KorLib.dll"));
         std::filesystem::create_directories(b.machine.hostPath(KorlibBuilds::inUse("KorLib.dll")) / "held");
       },
       korlib_text::kCannotDelete, "DLL Not Available", "Error"},
      {"no build chosen", 0, [](KorlibBuilds&) {}, korlib_text::kNotSelected, "Intel Compiler DLL", "Ok"},
  };
  for (const Failure& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestWorld w;
    KorlibBuilds builds(*w.machine);
    builds.use(1);
    nvKorlibOptions korlib(w.context);
    // Recognising first fills the texts with build 1's, so the expected texts after the failure
    // show that they were read again from what is in place.
    korlib.recogniseKorlibVariant(state_text::kInstalled);
    c.arrange(builds);
    // Every failure returns -1 and shows exactly one message.
    EXPECT_EQ(korlib.changeKorlibVariant(c.chosen, state_text::kInstalled), -1);
    EXPECT_EQ(messages(w.ui), std::vector<std::string>{c.message});
    EXPECT_EQ(korlib.korlibVariantLabel, c.label);
    EXPECT_EQ(korlib.korlibVariantState, c.state);
  }
}

TEST(Korlib, BuildsByNumberOrLabelAndWhichNeedTheIppModule) {
  // A build is found by its number or by its label, whatever the letter case; "0" and a partial
  // label such as "Korlib" find nothing.
  EXPECT_EQ(nvKorlibOptions::variantNamed("5")->number, 5);
  EXPECT_EQ(nvKorlibOptions::variantNamed("visual c WITH ipp")->number, 4);
  EXPECT_EQ(nvKorlibOptions::variantNamed("0"), nullptr);
  EXPECT_EQ(nvKorlibOptions::variantNamed("Korlib"), nullptr);
  for (int n = 1; n <= 5; ++n) {
    EXPECT_TRUE(nvKorlibOptions::selectable(n, true)) << n;
    // Builds 2 and 4 need the IPP module, so only they become unselectable without it; any number
    // past 5 is never selectable.
    EXPECT_EQ(nvKorlibOptions::selectable(n, false), n != 2 && n != 4) << n;
  }
  EXPECT_FALSE(nvKorlibOptions::selectable(6, true));
}
