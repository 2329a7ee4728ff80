#pragma once
// "Import Lumivant data" (dialog 174): the window around the import session.
// The core component software page builds it, asks hasOlderData and runs it
// modally with exec().
#include <QDialog>
#include <memory>

#include "core/app_context.h"
#include "import/import_session.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace lv {

class UiCallGate;

inline constexpr int kImportIntroId = 1175;
inline constexpr int kImportSourceListId = 1176;
inline constexpr int kImportRequiredId = 1177;
inline constexpr int kImportAvailableId = 1178;
inline constexpr int kImportStatusId = 1179;
inline constexpr int kImportTemplatesId = 1180;
inline constexpr int kImportAbortId = 1181;
inline constexpr int kImportProgressBarId = 1183;
inline constexpr int kImportPercentId = 1184;
inline constexpr int kImportProgressLabelId = 1185;
inline constexpr int kImportButtonId = 1148;
inline constexpr int kImportCloseId = 1;

class DImportLumivantData : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 174;

  explicit DImportLumivantData(AppContext& context, QWidget* parent = nullptr);
  ~DImportLumivantData() override;

  // An older version's folder exists and the current one does not.
  bool hasOlderData();
  nvImportSession& session() { return session_; }

 protected:
  // The window's initialisation, once, when it is first shown.
  void showEvent(QShowEvent* event) override;
  // Escape and the close box act as Close: refused while an import runs.
  void reject() override;

 private:
  void closeIfIdle();
  // Writes the session's members to the controls.
  void refresh();

  nvImportSession session_;
  std::shared_ptr<UiCallGate> gate_;
  bool initialised_ = false;
  bool refreshing_ = false;
  QLabel* intro_ = nullptr;
  QComboBox* sourceList_ = nullptr;
  QCheckBox* templates_ = nullptr;
  QLabel* required_ = nullptr;
  QLabel* available_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* progressLabel_ = nullptr;
  QLabel* percent_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QPushButton* import_ = nullptr;
  QPushButton* abort_ = nullptr;
  QPushButton* close_ = nullptr;
};

}  // namespace lv
