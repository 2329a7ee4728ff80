#pragma once
// Checks every page's layout must pass.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <algorithm>
#include <string>
#include <vector>

#include "frame/component_install_header.h"
#include "frame/property_page_base.h"

namespace lv::test {

// The texts of the page's labels and the captions of its frames.
inline std::vector<std::string> shownTexts(const QWidget& page) {
  std::vector<std::string> shown;
  for (QLabel* l : page.findChildren<QLabel*>()) shown.push_back(l->text().toStdString());
  for (QGroupBox* g : page.findChildren<QGroupBox*>()) shown.push_back(g->title().toStdString());
  return shown;
}

// Every control of the body lies right of the side strip and below the
// banner, inside the page, and no two of them but the frames share a pixel.
// The `layered` controls lie on another control (a tab control's page) and
// are only held to the body.
inline void expectControlsInTheBodyApart(const lvDPropertyPageBase& page,
                                         const std::vector<const QWidget*>& layered = {}) {
  const QRect body(kSideStripWidth, kBannerHeight, page.width() - kSideStripWidth, page.height() - kBannerHeight);
  std::vector<QWidget*> controls;
  for (QWidget* child : page.findChildren<QWidget*>()) {
    if (child == page.bannerHeader() || child == page.sideHeader() || child->parentWidget() != &page) continue;
    EXPECT_TRUE(body.contains(child->geometry())) << child->objectName().toStdString();
    const bool onAnother = std::find(layered.begin(), layered.end(), child) != layered.end();
    if (!qobject_cast<QGroupBox*>(child) && !onAnother) controls.push_back(child);
  }
  for (size_t i = 0; i < controls.size(); ++i)
    for (size_t j = i + 1; j < controls.size(); ++j)
      EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
          << controls[i]->objectName().toStdString() << " / " << controls[j]->objectName().toStdString();
}

}  // namespace lv::test
