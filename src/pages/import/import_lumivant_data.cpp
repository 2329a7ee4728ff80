/*
 * Window for the import session. The session keeps all the state, and refresh copies that state
 * into the controls whenever the session's changed callback fires. Control signals write straight
 * back to the session. Worker initialisation waits until the first show, and teardown cuts every
 * path back to the window before the worker stops.
 */
#include "pages/import/import_lumivant_data.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "frame/dialog_units.h"
#include "frame/ui_call_gate.h"

namespace lv {

namespace {

// Session strings are in the local 8-bit encoding, so every text shown goes through this
// conversion.
QString text(const std::string& s) { return QString::fromLocal8Bit(s.c_str()); }

}  // namespace

DImportLumivantData::DImportLumivantData(AppContext& context, QWidget* parent)
    : QDialog(parent), session_(context), gate_(std::make_shared<UiCallGate>(this)) {
  setWindowTitle(kImportCaption);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  QFont dialogFont = font();
  dialogFont.setPointSize(8);
  setFont(dialogFont);
  setFixedSize(dluX(270), dluY(186));

  // An id of 0 leaves the label unnamed. Other ids become the object name as a decimal string, so
  // kImportIntroId gives "1175".
  auto label = [this](int id, QRect where) {
    auto* l = new QLabel(this);
    if (id) l->setObjectName(QString::number(id));
    l->setGeometry(where);
    return l;
  };
  intro_ = label(kImportIntroId, dluRect(10, 8, 250, 50));
  intro_->setWordWrap(true);
  intro_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label(0, dluRect(10, 66, 50, 10))->setText("Import From:");
  sourceList_ = new QComboBox(this);
  sourceList_->setObjectName(QString::number(kImportSourceListId));
  sourceList_->setGeometry(dluRect(62, 64, 120, 13));
  templates_ = new QCheckBox("Import Lumivant Templates too", this);
  templates_->setObjectName(QString::number(kImportTemplatesId));
  templates_->setGeometry(dluRect(10, 84, 200, 10));
  required_ = label(kImportRequiredId, dluRect(10, 100, 250, 10));
  available_ = label(kImportAvailableId, dluRect(10, 112, 250, 10));
  status_ = label(kImportStatusId, dluRect(10, 124, 250, 10));
  progressLabel_ = label(kImportProgressLabelId, dluRect(10, 140, 100, 10));
  progressLabel_->setText("Import Progress:");
  percent_ = label(kImportPercentId, dluRect(160, 140, 100, 10));
  percent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QString::number(kImportProgressBarId));
  bar_->setTextVisible(false);
  bar_->setGeometry(dluRect(10, 151, 250, 10));
  // All three buttons share one line at y 166. With x at 98, 154 and 210 and a width of 50, Close
  // ends at 260, the same right edge as the 250-wide labels that start at 10.
  auto button = [this](const char* caption, int id, int x) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::number(id));
    b->setGeometry(dluRect(x, 166, 50, 14));
    return b;
  };
  import_ = button("Import", kImportButtonId, 98);
  abort_ = button("Abort", kImportAbortId, 154);
  close_ = button("Close", kImportCloseId, 210);
  // Only Close is the default button, so Enter closes the dialog instead of starting an import.
  import_->setAutoDefault(false);
  abort_->setAutoDefault(false);
  close_->setDefault(true);

  // refresh() clears, refills and sets the list, and each of those emits currentIndexChanged.
  // Without this guard the session would be asked to select the index it has just supplied, or -1
  // straight after clear().
  connect(sourceList_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!refreshing_) session_.select(index);
  });
  // refresh's setChecked also emits toggled, but it only writes back the value it just read.
  connect(templates_, &QCheckBox::toggled, this, [this](bool on) { session_.importTemplates = on; });
  connect(import_, &QPushButton::clicked, this, [this] { session_.import(); });
  connect(abort_, &QPushButton::clicked, this, [this] { session_.abort(); });
  connect(close_, &QPushButton::clicked, this, [this] { closeIfIdle(); });
  // The session calls this after each of its state changes, including ones posted by its worker.
  session_.changed = [this] { refresh(); };
  // The controls are filled before the first show, so the dialog never appears empty.
  refresh();
}

DImportLumivantData::~DImportLumivantData() {
  // Nothing the worker still posts reaches this window from now on.
  gate_->close();
  // Cleared before the worker stops, so nothing the session signals while stopping calls refresh
  // on this window.
  session_.changed = nullptr;
  session_.stopWorker();
}

bool DImportLumivantData::hasOlderData() { return session_.hasOlderData(); }

// Initialisation happens on the first show only, because later show events return early. The
// session's worker reports through a channel bound to gate_, which the destructor closes.
void DImportLumivantData::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (initialised_) return;
  initialised_ = true;
  session_.initDialog(std::make_shared<GateChannel>(gate_));
}

// Escape and the close box never reach QDialog::reject, so the dialog only ends through
// done(Accepted).
void DImportLumivantData::reject() { closeIfIdle(); }

// session_.close() decides whether the dialog may end. When it returns false the window stays
// open.
void DImportLumivantData::closeIfIdle() {
  if (session_.close()) done(QDialog::Accepted);
}

void DImportLumivantData::refresh() {
  refreshing_ = true;
  intro_->setText(text(session_.introText));
  // The list is rebuilt only when the number of sources changes. Otherwise the existing items are
  // kept and only the selection is set.
  if (sourceList_->count() != static_cast<int>(session_.sourceList.size())) {
    sourceList_->clear();
    for (const auto& name : session_.sourceList) sourceList_->addItem(text(name));
  }
  sourceList_->setCurrentIndex(session_.selected);
  templates_->setChecked(session_.importTemplates);
  required_->setText(text(session_.requiredText));
  available_->setText(text(session_.availableText));
  status_->setText(text(session_.statusText));
  percent_->setText(text(session_.percentText));
  // With a maximum of 0 the range is 0..0, and QProgressBar then shows a busy indicator instead of
  // a fill.
  bar_->setRange(0, session_.progressMaximum);
  bar_->setValue(session_.progressPosition);
  const ImportControls c = session_.controls();
  sourceList_->setEnabled(c.inputsEnabled);
  templates_->setEnabled(c.inputsEnabled);
  import_->setEnabled(c.inputsEnabled);
  abort_->setEnabled(c.abortEnabled);
  // The bar, the percentage and the progress caption are shown and enabled together.
  for (QWidget* w : {static_cast<QWidget*>(bar_), static_cast<QWidget*>(percent_),
                     static_cast<QWidget*>(progressLabel_)}) {
    w->setVisible(c.progressVisible);
    w->setEnabled(c.progressEnabled);
  }
  refreshing_ = false;
}

}  // namespace lv
