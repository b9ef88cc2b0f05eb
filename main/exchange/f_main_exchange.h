#pragma once
// The planification bar's file exchange: "Exporter" with its save dialog and line-width box,
// "Ajouter" with the import window, the hidden "Nouvelle" with the new-planification dialog, and
// the watched-folder import's timer.
#include <QObject>
#include <functional>
#include <string>

#include "data/import_planif.h"
#include "data/planif_export.h"
#include "main/exchange/watched_folder.h"
#include "main/window_parts.h"

class QAction;
class QComboBox;
class QMenu;
class QPushButton;
class QTimer;
class QWidget;

namespace Ui {
class FrmMain;
}

namespace tarnivo {

class TdmData;
class TFrmImportPlanif;
struct TMainSettings;

class TMainExchange : public QObject, private TWatchedFolderWindow {
  Q_OBJECT
public:
  // Its controls go into the main window's planification bar (ui); window: the parent of its
  // dialogs; tiImportData: the watched-folder timer, whose pass takes the folders of settings;
  // views: reloaded after an import.
  TMainExchange(TdmData& dm, QWidget& window, Ui::FrmMain& ui, QTimer* tiImportData, const TMainSettings& settings,
                TWorkingSetViews& views, TWindowTrace& trace);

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
  // What the watched-folder import asks of the window.
  void ShowRange(int iFirstDay, int iLastDay) override;
  void Reload() override;
  bool OptimizeTour(const TResourceDetail* res, const std::string& sTourCode) override;
  void DeleteOrder(const std::string& sOrderId) override;
  void Trace(TZYLTypeLog iType, const std::string& sText) override;

  TdmData& dm_;
  QWidget& window_;
  Ui::FrmMain& ui_;
  QTimer* tiImportData_;
  const TMainSettings& settings_;
  TWorkingSetViews& views_;
  TWindowTrace& trace_;
};

}  // namespace tarnivo
