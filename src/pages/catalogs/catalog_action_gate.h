#pragma once
// Keeps a catalog page's rows alive while one of them acts. A row action or
// a list load runs modal dialogs, and the wizard may ask the page to
// activate again meanwhile (the new-version worker's refresh); rebuilding
// the tab page then would destroy the button whose click is still running.
// Such a request waits until the last action has ended and then runs once,
// after the click has returned.
#include <QObject>
#include <QPointer>
#include <functional>

namespace lv {

class CatalogActionGate {
 public:
  explicit CatalogActionGate(QObject* owner) : owner_(owner) {}

  class Scope {
   public:
    explicit Scope(CatalogActionGate& gate) : gate_(gate) { ++gate_.depth_; }
    ~Scope() { gate_.leave(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    CatalogActionGate& gate_;
  };

  bool busy() const { return depth_ > 0; }
  // Runs `call` now when nothing acts; otherwise keeps it (the latest one)
  // for when the last action ends. True when it ran now.
  bool runOrDefer(std::function<void()> call);
  bool deferred() const { return static_cast<bool>(pending_); }

 private:
  void leave();

  QPointer<QObject> owner_;
  int depth_ = 0;
  std::function<void()> pending_;
};

}  // namespace lv
