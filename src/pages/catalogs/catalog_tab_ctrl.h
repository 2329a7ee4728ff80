#pragma once
// The tab control of a catalog page: one tab per category of the list, and
// in its display area either the list tab page of the selected tab or, when
// the list gave no tabs, the not-available dialog. Both are children of the
// page laid onto the display area, and only one of them exists at a time;
// the list tab page is made anew, with all its rows, on every change.
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QTabBar;

namespace lv {

class DCatalogTabPage;
struct CatalogInfo;

class DCatalogTabCtrl : public QWidget {
  Q_OBJECT
 public:
  // Makes the catalog's list tab page as a child of `page`.
  using TabPageFactory = std::function<DCatalogTabPage*(QWidget* page)>;

  // The control of the catalog (its id, its not-available dialog) at `rect`
  // of the page.
  DCatalogTabCtrl(const CatalogInfo& info, const QRect& rect, QWidget* page, TabPageFactory makeTabPage);

  // Replaces the tabs (one blank tab when there are none) and selects the
  // tab named `previous` ignoring case, else the first. 1.
  int setTabs(const std::vector<std::string>& names, const std::string& previous);
  // Shows what the selected tab holds; also the handler of a tab change.
  void createTabContents();
  // The selected tab's name; empty when nothing is selected or there are no tabs.
  std::string currentTabName() const;

  bool noTabs() const { return noTabs_; }
  const std::vector<std::string>& tabNames() const { return tabNames_; }
  const QRect& displayRect() const { return displayRect_; }
  QTabBar* tabBar() const { return bar_; }
  // The list tab page or the not-available dialog, whichever is shown.
  DCatalogTabPage* tabPage() const { return tabPage_; }
  QWidget* notAvailableDialog() const { return notAvailable_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void destroyContents();

  QTabBar* bar_;
  const CatalogInfo& info_;
  TabPageFactory makeTabPage_;
  int templateHeight_;
  std::vector<std::string> tabNames_;
  bool noTabs_ = true;
  QRect displayRect_;
  DCatalogTabPage* tabPage_ = nullptr;
  QWidget* notAvailable_ = nullptr;
};

}  // namespace lv
