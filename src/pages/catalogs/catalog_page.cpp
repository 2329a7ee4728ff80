/*
 * Builds a catalog page from its template texts, tab control and refresh button, and loads its
 * list. Activation goes through the page's action gate, and loadCatalogList itself holds a gate
 * scope, so an activation asked for while a load's dialogs or a row action run waits until that
 * work ends. After each load the tab control is rebuilt from the new tab names, keeping the
 * selected tab by name.
 */
#include "pages/catalogs/catalog_page.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include "catalogs/catalog_source.h"
#include "pages/catalogs/catalog_tab_ctrl.h"
#include "pages/catalogs/catalog_tab_page.h"

namespace lv {

namespace {

constexpr int kPageMargin = 10;

// A multi-line button caption: the words broken into lines that fit.
QString wrappedCaption(const QString& caption, const QFontMetrics& metrics, int width) {
  QStringList lines;
  // Greedy fill: a word joins the last line only when the joined line still fits, so a word wider
  // than `width` stands alone on its line.
  for (const QString& word : caption.split(' ')) {
    if (!lines.isEmpty() && metrics.horizontalAdvance(lines.back() + ' ' + word) <= width)
      lines.back() += ' ' + word;
    else
      lines.push_back(word);
  }
  return lines.join('\n');
}

// The template's place of a text, widened to the text's longest line where
// our font runs longer than the template's, as far as the page's margin.
QRect fittedTextRect(const QLabel& label, const QRect& rect, int pageWidth) {
  int textWidth = 0;
  for (const QString& line : label.text().split('\n'))
    textWidth = std::max(textWidth, label.fontMetrics().horizontalAdvance(line));
  QRect fitted = rect;
  // Template width, widened to the longest line plus 2, but capped so the right edge stays
  // kPageMargin inside the page; e.g. x 400, width 60, text 100, page 480 gives min(102, 70) = 70.
  fitted.setWidth(std::min(std::max(rect.width(), textWidth + 2), pageWidth - kPageMargin - rect.x()));
  return fitted;
}

// The frame of a push button around its caption.
constexpr int kButtonMargin = 8;

}  // namespace

lvDCatalogPage::lvDCatalogPage(AppContext& context, int templateId, CatalogKind kind, PageConduct conduct)
    : lvDComponentPage(context, templateId, catalogInfo(kind).page, conduct), kind_(kind) {}

void lvDCatalogPage::initControls() {
  for (const CatalogText& t : templateTexts()) {
    auto* label = new QLabel(QString::fromUtf8(t.text), this);
    if (t.id) label->setObjectName(QString::number(t.id));
    label->setGeometry(fittedTextRect(*label, templateRect(t.dlu), width()));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->show();
    if (t.id == kBottomTextId) {
      bottom_ = label;
      // The template's rect, not the fitted one, so UpdateData refits from the template width
      // whenever the text changes.
      bottomRect_ = templateRect(t.dlu);
    }
  }
  tabCtrl_ = new DCatalogTabCtrl(info(), templateRect(tabControlDlu()), this,
                                 [this](QWidget* parent) { return makeTabPage(parent); });
  tabCtrl_->show();

  refresh_ = new QPushButton(this);
  refresh_->setObjectName(QString::number(info().refreshButtonId));
  refresh_->setAutoDefault(false);
  refresh_->setGeometry(templateRect(kRefreshButtonDlu));
  refresh_->setText(wrappedCaption(info().refreshCaption, refresh_->fontMetrics(),
                                   refresh_->width() - kButtonMargin));
  connect(refresh_, &QPushButton::clicked, this, &lvDCatalogPage::onRefresh);
  refresh_->setVisible(context().canWriteAppFolder);
  UpdateData(false);

  // The resources page reads what is cached (and fetches only a missing
  // list); the others fetch the list again when they may write the cache.
  if (kind_ == CatalogKind::Resources)
    loadCatalogList(false, false);
  else if (context().canWriteAppFolder)
    loadCatalogList(true, false);
}

bool lvDCatalogPage::OnSetActive() {
  // While an action or load runs, only the latest request is kept; the page reports success either
  // way.
  gate_.runOrDefer([this] { activate(); });
  return true;
}

void lvDCatalogPage::activate() {
  const bool resources = kind_ == CatalogKind::Resources;
  setSheetButtons(PSWIZB_BACK | PSWIZB_NEXT, resources ? nullptr : kCaptionFinish);
  if (refresh_) refresh_->setVisible(context().canWriteAppFolder);
  if (!resources) loadCatalogList(false, false);
  lvDPropertyPageBase::OnSetActive();
}

void lvDCatalogPage::UpdateData(bool saveAndValidate) {
  // Only the load direction shows the bottom text; nothing is read back from the label.
  if (saveAndValidate || !bottom_) return;
  bottom_->setText(QString::fromStdString(bottomText));
  bottom_->setGeometry(fittedTextRect(*bottom_, bottomRect_, width()));
}

int lvDCatalogPage::loadCatalogList(bool download, bool notify) {
  CatalogActionGate::Scope loading(gate_);
  // Taken before loading, because setTabs replaces the tabs and their names.
  const std::string previous = tabCtrl_ ? tabCtrl_->currentTabName() : std::string();
  const CatalogListLoad load = lv::loadCatalogList(context(), kind_, download, notify, &componentTable.record(0));
  if (tabCtrl_) tabCtrl_->setTabs(load.tabNames, previous);
  return load.result;
}

int lvDCatalogPage::collectCatalogDownloads(nvInstallManagerBase* table) {
  return lv::collectCatalogDownloads(context(), kind_, table);
}

void lvDCatalogPage::onRefresh() { loadCatalogList(true, true); }

}  // namespace lv
