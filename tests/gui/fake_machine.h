#pragma once
// Component actions over a machine kept as state texts by component name,
// for page tests: a name that is missing is not installed; installs make a
// component "Installed", uninstalls remove it, and every call is recorded.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "components/component_actions.h"
#include "components/component_states.h"

namespace lv::test {

using States = std::map<std::string, std::string>;

class FakeMachine : public ComponentActions {
 public:
  struct Call {
    std::string what;
    std::string component;
    int position, total;
    bool operator==(const Call&) const = default;
  };

  FakeMachine(std::shared_ptr<States> states, std::shared_ptr<std::vector<Call>> calls,
              std::set<std::string> failingUninstalls = {})
      : states_(std::move(states)), calls_(std::move(calls)), failingUninstalls_(std::move(failingUninstalls)) {}

  bool isComponentInstalled(const ComponentRecord& r) override { return states_->contains(r.componentName); }
  bool getComponentState(const ComponentRecord& r) override {
    r.setState(states_->at(r.componentName));
    return r.state() == state_text::kInstalled;
  }
  int installComponent(ComponentRecord& r, int position, int total) override {
    calls_->push_back({"install", r.componentName, position, total});
    (*states_)[r.componentName] = state_text::kInstalled;
    r.setAction(action_text::kOk);
    return 1;
  }
  // A component named among the failing ones stays as it is.
  int uninstallComponent(ComponentRecord& r, int position, int total) override {
    calls_->push_back({"uninstall", r.componentName, position, total});
    if (failingUninstalls_.contains(r.componentName)) {
      r.setAction(action_text::kUninstallError);
      return -1;
    }
    states_->erase(r.componentName);
    r.setAction(action_text::kOk);
    return 1;
  }
  int downloadComponent(ComponentRecord&, int, int) override { return -1; }
  int deleteComponentDownload(int, ComponentRecord&, int) override { return -1; }
  int repairComponent(ComponentRecord&) override { return -1; }

 private:
  std::shared_ptr<States> states_;
  std::shared_ptr<std::vector<Call>> calls_;
  std::set<std::string> failingUninstalls_;
};

// `states` with `changes` applied; an empty state removes the component.
inline States with(States states, const States& changes) {
  for (const auto& [name, state] : changes) {
    if (state.empty())
      states.erase(name);
    else
      states[name] = state;
  }
  return states;
}

}  // namespace lv::test
