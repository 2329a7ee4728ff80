#include "pages/catalogs/catalog_action_gate.h"

#include <QTimer>

namespace lv {

bool CatalogActionGate::runOrDefer(std::function<void()> call) {
  if (depth_ == 0) {
    call();
    return true;
  }
  pending_ = std::move(call);
  return false;
}

void CatalogActionGate::leave() {
  if (--depth_ > 0 || !pending_ || !owner_) return;
  // Queued, so that it runs after the click that ended the action returned.
  QTimer::singleShot(0, owner_.data(), [this, call = std::move(pending_)] {
    pending_ = nullptr;
    runOrDefer(call);
  });
  pending_ = nullptr;
}

}  // namespace lv
