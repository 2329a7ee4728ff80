#pragma once
// The record of a newer installer build published on the server. Created
// empty at start; the sheet's worker fills it.

namespace lv {

class nvInstallerUpgradeInfo {
 public:
  // 2: a newer installer is available.
  static constexpr int kNewerAvailable = 2;
  int state() const { return state_; }

 private:
  int state_ = 0;
};

}  // namespace lv
