#pragma once
// The planification bar's file exchange: "Exporter" with its save dialog and line-width box,
// "Ajouter" with the import window, the hidden "Nouvelle" with the new-planification dialog, and
// the watched-folder import's timer.
#include <QObject>
#include <functional>
#include <string>

#include "data/import_planif.h"
#include "data/planif_export.h"
#include "main/watched_folder.h"

class QAction;
class QComboBox;
class QMenu;
class QPushButton;

namespace tarnivo {

class TdmData;
class TFrmMain;
class TFrmImportPlanif;

class TMainExchange : public QObject {
  Q_OBJECT
 public:
  // Its controls go into the main window's planification bar.
  TMainExchange(TdmData& dm, TFrmMain& frm);

  void btnExportPlanifSimuClick();
  void btnImportClick();
  void pitmImportDataClick() { ImportPlanifData(); }
  // The import window, then the new range, the reload and the offer to evaluate its tours.
  void ImportPlanifData();
  void btNewPlanifSimuClick();
  void tiImportDataTimer();
  // What the main window does after an import that was started.
  void ApplyImportResult(const TPlanifImportController& import);

  // The whole number of the KML lines' width.
  QComboBox* cbLineWidth = nullptr;
  QPushButton* btnImport = nullptr;
  QMenu* pmImport = nullptr;
  QAction* pitmImportData = nullptr;
  TWatchedFolderImport Watched;

  // The save dialog: false when cancelled, else the file and the chosen filter. A file dialog by
  // default; tests put another in.
  std::function<bool(const std::string& sFolder, std::string& sFile, TExportKind& kind)> SaveDialog;
  // The shell's "open" of a file.
  std::function<void(const std::string& sFile)> OpenFile;
  // Shows an import window modally (exec by default).
  std::function<void(TFrmImportPlanif& window)> ShowImportWindow;
  // The importers of the windows (the data module's by default).
  std::function<TPlanifImportSteps()> ImportSteps;

 private:
  TdmData& dm_;
  TFrmMain& frm_;
};

}  // namespace tarnivo
