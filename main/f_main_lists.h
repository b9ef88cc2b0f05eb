#pragma once
// The list pages of the main window: steps (lvTickets), resources (lvRes), clients (lvClients,
// with the client search) and points of interest (lvPOI). Each page's form is set up on the page
// that the main window's form holds; the rows come from the plain row builders.
#include <memory>
#include <string>
#include <vector>

#include <QObject>

#include "data/working_set.h"
#include "lists/list_rows.h"
#include "main/c_list_pages.h"

class QMenu;
class QWidget;

namespace Ui {
class stpStep;
class stpRes;
class stpClient;
class stpPOI;
}  // namespace Ui

namespace tarnivo {

class TTourViews;
class TListModel;
class TClientList;

class TMainLists : public QObject, public TRecordListPages {
  Q_OBJECT
public:
  // The four pages of the main window's form; pmTickets: the step list's pop-up menu, which
  // receives the select-all entries.
  TMainLists(TTourViews& dm, TPlanifDb db, QWidget* stpStep, QWidget* stpRes, QWidget* stpClient, QWidget* stpPOI,
             QMenu* pmTickets, QObject* parent = nullptr);
  ~TMainLists() override;

  // The step list's rows of a tours-and-steps fill.
  void ShowSteps(TListRows rows);
  // Rows of steps already listed, shown again where they stand; false when one is not listed.
  bool UpdateSteps(TListRows rows);
  void FillResources(const TResourceList* resources);
  // The client list shows the clients of that part of the working set.
  void FillClientList(const TClientList* clients, TWorkingSetPart part);
  TClientList* ShownClients() const override;
  // Whether the client list shows rows.
  bool HasClientRows() const;
  void FillPOI(const TPOIList* pois, const TPOITypeLabels& labels);
  // The client search of the page (Enter in the edit, the search button).
  void btnCustomerSearchClick();

  std::vector<int> SelectedRowIds(TRecordList list) const override;
  int ChosenRowId(TRecordList list) const override;
  TButtonRow ButtonRow(TRecordList list) const override;
  void OnRowActivated(TRecordList list, QObject* context, std::function<void()> command) override;
  void SetContextMenu(TRecordList list, QMenu* menu) override;

  std::unique_ptr<Ui::stpStep> uiStep;
  std::unique_ptr<Ui::stpRes> uiRes;
  std::unique_ptr<Ui::stpClient> uiClient;
  std::unique_ptr<Ui::stpPOI> uiPOI;
  TListModel* lvTickets = nullptr;
  TListModel* lvRes = nullptr;
  TListModel* lvClients = nullptr;
  TListModel* lvPOI = nullptr;
  QMenu* pmSelectClient = nullptr;

signals:
  // The clients' "Rafraîchir" and the points' "Rafraîchir".
  void clientRefreshRequested();
  void poiRefreshRequested();
  // The clients' and the points' "Importer" and "Exporter".
  void clientImportRequested();
  void clientExportRequested();
  void poiImportRequested();
  void poiExportRequested();

private:
  TListOnPage List(TRecordList list) const;

  TTourViews& dm_;
  const TPlanifDb db_;  // where the check boxes store their flags
  TWorkingSetPart eClientsShown_ = TWorkingSetPart::wspClientSelected;
  std::vector<std::string> aClientNames_;  // normalised, by row
};

}  // namespace tarnivo
