#include "pages/catalogs/catalog_tab_ctrl.h"

#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

#include "catalogs/catalog_kind.h"
#include "catalogs/catalog_source.h"
#include "pages/catalogs/catalog_tab_page.h"
#include "platform/text.h"

namespace lv {

namespace {

// The frame of the display area, inside the control below its tabs.
constexpr int kFrame = 2;
// The height of a tab row the templates were drawn with.
constexpr int kTemplateTabHeight = 21;
// A tab's text is copied into a buffer of this many bytes.
constexpr std::size_t kTabTextBuffer = 256;
// An empty tab text would give a tab too narrow to see.
constexpr const char* kBlankTab = " ";

}  // namespace

DCatalogTabCtrl::DCatalogTabCtrl(const CatalogInfo& info, const QRect& rect, QWidget* page, TabPageFactory makeTabPage)
    : QWidget(page), info_(info), makeTabPage_(std::move(makeTabPage)), templateHeight_(rect.height()) {
  setObjectName(QString::number(info.tabControlId));
  setGeometry(rect);
  bar_ = new QTabBar(this);
  bar_->setDrawBase(false);
  bar_->setExpanding(false);
  bar_->setUsesScrollButtons(true);
  bar_->setGeometry(0, 0, rect.width(), bar_->sizeHint().height());
  connect(bar_, &QTabBar::currentChanged, this, [this] { createTabContents(); });
}

int DCatalogTabCtrl::setTabs(const std::vector<std::string>& names, const std::string& previous) {
  tabNames_ = names;
  noTabs_ = names.empty();
  {
    const QSignalBlocker quiet(bar_);
    while (bar_->count() > 0) bar_->removeTab(0);
    if (noTabs_) {
      bar_->insertTab(0, kBlankTab);
    } else {
      // Inserted from the last to the first, each at the front: list order.
      for (auto it = names.rbegin(); it != names.rend(); ++it)
        bar_->insertTab(0, QString::fromStdString(it->substr(0, kTabTextBuffer - 1)));
    }
    bar_->setGeometry(0, 0, width(), bar_->sizeHint().height());
    const int barHeight = bar_->height();
    // Our tabs stand taller than the template's; the control grows by the
    // difference so that its display area keeps room for every row.
    resize(width(), templateHeight_ + std::max(0, barHeight - kTemplateTabHeight));
    displayRect_ = QRect(x() + kFrame, y() + barHeight + kFrame, width() - 2 * kFrame,
                         height() - barHeight - 2 * kFrame);
    bar_->setCurrentIndex(noTabs_ ? 0 : tabIndexNamed(names, previous));
  }
  createTabContents();
  return 1;
}

std::string DCatalogTabCtrl::currentTabName() const {
  const int current = bar_->currentIndex();
  if (noTabs_ || current < 0 || current >= static_cast<int>(tabNames_.size())) return {};
  return tabNames_[static_cast<size_t>(current)];
}

void DCatalogTabCtrl::destroyContents() {
  delete tabPage_;
  tabPage_ = nullptr;
  delete notAvailable_;
  notAvailable_ = nullptr;
}

void DCatalogTabCtrl::createTabContents() {
  const int current = std::max(bar_->currentIndex(), 0);
  destroyContents();
  QWidget* page = parentWidget();
  if (noTabs_) {
    notAvailable_ = new DTabNotAvailable(info_.notAvailableTemplate, info_.notAvailableMessage, page);
    notAvailable_->setGeometry(displayRect_);
    notAvailable_->show();
    notAvailable_->raise();
    page->update();
    notAvailable_->setEnabled(true);
    return;
  }
  tabPage_ = makeTabPage_(page);
  tabPage_->setGeometry(displayRect_);
  tabPage_->tabCategory = toLower(tabNames_.at(static_cast<size_t>(std::min<int>(current, tabNames_.size() - 1))));
  tabPage_->buildRows();
  tabPage_->show();
  tabPage_->raise();
  page->update();
  tabPage_->setEnabled(true);
}

void DCatalogTabCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOptionTabWidgetFrame frame;
  frame.initFrom(this);
  frame.rect = QRect(0, bar_->height(), width(), height() - bar_->height());
  frame.tabBarSize = bar_->size();
  frame.shape = QTabBar::RoundedNorth;
  style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}

}  // namespace lv
