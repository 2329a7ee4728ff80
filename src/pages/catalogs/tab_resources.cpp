#include "pages/catalogs/tab_resources.h"

#include <QLabel>

#include "controls/dynamic_hyperlink.h"
#include "pages/catalogs/catalog_action_gate.h"

namespace lv {

namespace {

// Bullet and link widths of a column, in pixels.
constexpr int kBulletWidth = 15;
constexpr int kLinkWidth = 200;
constexpr int kLinkHeight = 15;

// A link whose click (a PDF download in a modal dialog) counts as an action
// of the page, so that the page is not rebuilt under it.
class GatedHyperlink : public DDynamicHyperlink {
 public:
  GatedHyperlink(AppContext& context, QWidget* parent, CatalogActionGate* gate)
      : DDynamicHyperlink(context, parent), gate_(gate) {}

 protected:
  void onClicked() override {
    if (!gate_) return DDynamicHyperlink::onClicked();
    CatalogActionGate::Scope acting(*gate_);
    DDynamicHyperlink::onClicked();
  }

 private:
  CatalogActionGate* gate_;
};

}  // namespace

DTabResources::DTabResources(AppContext& context, QWidget* parent, CatalogActionGate* gate)
    : DCatalogTabPage(kTemplateId, parent, gate), context_(context), model_(context) {
  // Static texts, the bullets and the links among them, in the link colour.
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, linkColor());
  setPalette(colours);
}

void DTabResources::makeRows() {
  left_.clear();
  right_.clear();
  buildColumn(model_.left(), 10, 28, kFirstLeftLinkId, left_);
  buildColumn(model_.right(), 243, 261, kFirstRightLinkId, right_);
}

void DTabResources::buildColumn(const std::vector<ResourceLink>& links, int bulletLeft, int linkLeft, int firstId,
                                std::vector<DDynamicHyperlink*>& column) {
  // The model keeps at most ten links per column.
  for (int i = 0; i < static_cast<int>(links.size()); ++i) {
    const ResourceLink& link = links[static_cast<size_t>(i)];
    const int y = kLinkTop + kLinkPitch * i;
    makeLabel(kLinkBullet, winRect(bulletLeft, y, bulletLeft + kBulletWidth, y + kLinkHeight));
    auto* control = new GatedHyperlink(context_, this, gate());
    QFont font = rowFont();
    control->createLink(QString::fromStdString(link.name), 0,
                        winRect(linkLeft, y, linkLeft + kLinkWidth, y + kLinkHeight), this, link.url, font,
                        firstId + i);
    addRowControl(control);
    column.push_back(control);
  }
}

}  // namespace lv
