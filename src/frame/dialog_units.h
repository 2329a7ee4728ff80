#pragma once
// Templates are laid out in dialog units of MS Shell Dlg 8: one unit is 1.5
// pixels across and 1.625 pixels down. Rows created at run time use pixels.
#include <QRect>
#include <cmath>

namespace lv {

inline int dluX(int x) { return static_cast<int>(std::lround(x * 1.5)); }
inline int dluY(int y) { return static_cast<int>(std::lround(y * 1.625)); }
inline QRect dluRect(int x, int y, int w, int h) { return QRect(dluX(x), dluY(y), dluX(w), dluY(h)); }

// Every wizard page template is 500 by 300 units.
inline constexpr int kPageWidthDlu = 500;
inline constexpr int kPageHeightDlu = 300;

}  // namespace lv
