/*
 * A fixed-size modal dialog, laid out in dialog units, that chooses one of five library builds
 * through five radio buttons. A build that nvKorlibOptions::selectable rejects for the given IPP
 * flag gets a disabled button. Each button's click handler, not Qt, keeps the choice exclusive.
 * Select stores the checked build's number and accepts, or shows a message if no button is
 * checked. DoModal maps the result to IDOK or IDCANCEL.
 */
#include "pages/optional/korlib_version_selection.h"

#include <QPushButton>
#include <QRadioButton>

#include "actions/korlib_options.h"
#include "frame/dialog_units.h"
#include "platform/win_types.h"

namespace lv {

namespace {

constexpr const char* kCaption = "Select Korlib Version";
constexpr int kWidthDlu = 186;
constexpr int kHeightDlu = 124;

}  // namespace

DKorlibVersionSelection::DKorlibVersionSelection(const AppContext& context, int selected, bool ipp,
                                                 QWidget* parent)
    : QDialog(parent), selectedVariant(selected), ippInstalled(ipp), context_(context) {
  setObjectName(QString::number(kKorlibVersionTemplateId));
  setWindowTitle(kCaption);
  QFont dialogFont = font();
  dialogFont.setPointSize(8);
  setFont(dialogFont);
  setFixedSize(dluX(kWidthDlu), dluY(kHeightDlu));

  for (int i = 0; i < 5; ++i) {
    const KorlibVariantInfo& v = kKorlibVariants[i];
    auto* b = new QRadioButton(v.label, this);
    b->setObjectName(QString::number(kKorlibVariantButtonIds[i]));
    // The five are not grouped: a click clears the other four itself.
    b->setAutoExclusive(false);
    // Rows are 16 dialog units apart starting at 12, so the fifth button sits at 76, above the
    // buttons at 98.
    b->setGeometry(dluRect(20, 12 + 16 * i, 150, 12));
    b->setEnabled(nvKorlibOptions::selectable(v.number, ippInstalled));
    // A disabled button never starts checked. If the build in use is not selectable, all five
    // start clear, and Select warns until the user picks one.
    b->setChecked(v.number == selectedVariant && b->isEnabled());
    connect(b, &QRadioButton::clicked, this, [this, i] {
      // A non-exclusive button toggles off when clicked again while checked; this loop checks it
      // again, so the clicked button always ends checked.
      for (int j = 0; j < 5; ++j) buttons_[j]->setChecked(j == i);
    });
    buttons_[i] = b;
  }
  auto* select = new QPushButton("Select", this);
  select->setObjectName(QString::number(win::IDOK));
  select->setDefault(true);
  select->setGeometry(dluRect(38, 98, 50, 14));
  connect(select, &QPushButton::clicked, this, &DKorlibVersionSelection::onSelect);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName(QString::number(win::IDCANCEL));
  cancel->setAutoDefault(false);
  cancel->setGeometry(dluRect(98, 98, 50, 14));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void DKorlibVersionSelection::onSelect() {
  for (int i = 0; i < 5; ++i) {
    if (buttons_[i]->isChecked()) {
      selectedVariant = kKorlibVariants[i].number;
      accept();
      return;
    }
  }
  // With nothing checked, the dialog stays open after the message and selectedVariant keeps its
  // value.
  context_.messageBox(kPleaseSelectVersion, win::MB_OK);
}

int DKorlibVersionSelection::DoModal() { return exec() == QDialog::Accepted ? win::IDOK : win::IDCANCEL; }

}  // namespace lv
