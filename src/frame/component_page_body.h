#pragma once
// The body of a component page, right of the side strip and below the
// banner: its texts at the top, its rows (name, state, action) with their
// Install and Uninstall buttons, optionally framed in groups, and at the
// bottom the page's last line beside the download button. The labels of a
// row show the strings its record reports into.
#include <QRect>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "components/component_row.h"

class QLabel;
class QPushButton;
class QGroupBox;

namespace lv {

class lvDPropertyPageBase;

// Control ids of one row's three texts.
struct RowControlIds {
  int name;
  int state;
  int action;
};

// A push button of the body; id 0 stands for none.
struct PageButton {
  int id = 0;
  const char* caption = nullptr;
};

// One row as a page lays it out. A group caption frames this row and the
// following ones until the next caption; rows before any caption stand free.
struct PageRow {
  const char* group;
  RowControlIds ids;
  PageButton install;
  PageButton uninstall;
};

inline constexpr const char* kInstallCaption = "Install";
inline constexpr const char* kUninstallCaption = "Uninstall";
inline constexpr const char* kRemoveCaption = "Remove";
inline constexpr const char* kDownloadInstallablesCaption = "Download Installables";

class ComponentPageBody {
 public:
  explicit ComponentPageBody(lvDPropertyPageBase& page);

  // The area the body fills, in the page's pixels.
  static QRect area();

  // Texts stacked from the top of the body; id 0 for a text without one.
  QLabel* addHeading(const std::string& text, int id = 0);
  // A shown label or push button of the page at `geometry`; id 0 for none.
  QLabel* makeLabel(const std::string& text, int id, const QRect& geometry);
  QPushButton* makeButton(const PageButton& button, const QRect& geometry);
  QLabel* addText(const std::string& text, int id = 0);

  // Row i shows sinks[i]. Install sits left of Uninstall in the rows' button
  // column, so buttons of one kind line up down the page even where a row
  // lacks the other.
  void addRows(std::span<const PageRow> rows, const std::vector<RowSinks>& sinks);

  // The page's last line at the bottom of the body, the download button
  // (wired to the page's download handler) to its right.
  QLabel* addBottom(const std::string& text, int lineId, PageButton download);
  // The download button is offered only when the cache beside the executable
  // can be written.
  void showDownloadButton();

  // Copies every row's strings into its labels.
  void refresh();

  // Calls `handler` with the row's index when that row's Install (or
  // Uninstall) button is clicked.
  void onInstallClicked(const std::function<void(int row)>& handler);
  void onUninstallClicked(const std::function<void(int row)>& handler);
  // A row's Install button is offered while its state is not "Installed", its
  // Uninstall button while it is not "Not Installed" (exact texts).
  void enableRowButtons();
  // The same for groups: a row's buttons act for it and for the rows below
  // it that have no buttons of their own. Install is offered while a row of
  // the group is not "Installed", Uninstall while one is not "Not Installed".
  void enableGroupButtons();

  // A frame of the page's own controls below the rows: lineRect gives the
  // place of each line in it, one below the other.
  void beginGroup(const char* caption);
  QRect lineRect();
  void endGroup();

 private:
  struct Row {
    RowSinks sinks;
    QLabel* name;
    QLabel* state;
    QLabel* action;
    QPushButton* install = nullptr;
    QPushButton* uninstall = nullptr;
  };

  void onClicked(QPushButton* Row::*button, const std::function<void(int row)>& handler);

  void addRow(const RowControlIds& ids, const RowSinks& sinks, PageButton install, PageButton uninstall);
  int textHeight(const QLabel* label, int width) const;

  lvDPropertyPageBase& page_;
  std::vector<Row> rows_;
  QPushButton* download_ = nullptr;
  QGroupBox* group_ = nullptr;
  int groupTop_ = 0;
  int y_;
};

}  // namespace lv
