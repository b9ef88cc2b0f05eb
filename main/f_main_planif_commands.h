#pragma once
// The planification commands of the main window: "Ordonnancer", "Evaluer", "Re-géocoder",
// "Inverser", "Imprimer" and "Feuille de route" on the planification page (and the hidden
// "Dupliquer" and "Supprimer"), "Ordonnancer" and "Evaluer" over the tour
// list, and the top bar's settings button. Each runs to its end with other commands and timers
// held off (the counters timer of the re-geocoding excepted) and ends with the reload.
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

#include "main/planif_commands.h"
#include "main/window_parts.h"

class QMenu;
class QAction;
class QDialog;
class QPushButton;
class QWidget;

namespace Ui {
class FrmMain;
class panPlanifSimuCommands;
class panTourCommands;
}  // namespace Ui

namespace tarnivo {

class TdmData;
class TTourListPages;
class TFrmWaiting;
class TFrmPrintRoadBook;

class TMainPlanifCommands : public QObject, private TPlanifWindow {
  Q_OBJECT
public:
  // The buttons go into the planification page's command bar (ui) and above the tour list (tours);
  // every command ends with a reload of the views.
  TMainPlanifCommands(TdmData& dm, Ui::FrmMain& ui, TTourListPages& tours, TWorkingSetViews& views,
                      QObject* parent = nullptr);
  ~TMainPlanifCommands() override;

  void btnPlanPlanifSimuClick();
  void btnTourPlanifSimuClick();
  void btnRecalcClick();
  void sbTourEvaluateClick();
  void Evaluerlatourneslectionne1Click();
  void Evaluertouteslestournes1Click();
  void btRegeocodeClick();
  void btInvertClick();
  // The two hidden buttons of the bar: the copy and the deletion of the planification.
  void btDuplicateClick();
  void btDeletePlanifSimuClick();
  void btnPrintPlanifSimuClick();
  // Opens an itinerary sheet of its own, which deletes itself when closed.
  void btRoadBookClick();
  void btConfigurePlanifSimuClick();
  // "Ajouter" > "Importer des trajets TomTom": the track import wizard, then its planification
  // selected again.
  void pitmImportTrackTTBClick();
  // The scheduler variant's "Importer" and "Exporter".
  void btImportSCHClick();
  void btExportSCHClick();

  TPlanifCommands Commands;
  std::unique_ptr<Ui::panPlanifSimuCommands> uiPlanif;
  std::unique_ptr<Ui::panTourCommands> uiTour;
  QMenu* pmTourEvaluer = nullptr;
  QAction* pitmEvaluateSelected = nullptr;
  QAction* pitmEvaluateAll = nullptr;
  QAction* pitmImportTrackTTB = nullptr;
  // The progress window while an ordering runs; null otherwise.
  std::unique_ptr<TFrmWaiting> Waiting;
  // The roadbook printing dialog, made at the first "Imprimer" and kept, so its choices stay.
  std::unique_ptr<TFrmPrintRoadBook> FPRB;
  // Shows a dialog modally; tests replace it.
  std::function<void(QDialog&)> ShowModal;

private:
  // What the commands ask of the window.
  void LoadPlanifDetails() override;
  void RefreshViews() override;
  void ShowProgressWindow(bool bShow) override;
  void SetWorkingTimer(bool bOn) override;
  TInvertChoice InvertTourDialog() override;
  TDuplicateChoice DuplicateDialog(const std::string& sName, TDateTime dtDay) override;
  void InitPlanifs() override;

  TDateTime FirstDay() const;
  int Days() const;

  TdmData& dm_;
  Ui::FrmMain& ui_;
  TTourListPages& tours_;
  TWorkingSetViews& views_;
};

}  // namespace tarnivo
