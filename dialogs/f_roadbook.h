#pragma once
// "Feuille de route": the turn-by-turn itinerary of one tour as the map service computes it,
// exported as a ";" file. Shown without waiting; it deletes itself when closed.
#include <functional>
#include <memory>

#include <QWidget>

#include "dialogs/print_roadbook.h"
#include "dialogs/roadbook.h"

namespace Ui {
class FrmRoadBook;
}

namespace tarnivo {

class TListModel;

class TFrmRoadBook : public QWidget {
  Q_OBJECT
public:
  // service: the map service; empty, the one at the settings file's address.
  explicit TFrmRoadBook(const TTourViews& dm, TRoadBookService service = {}, QWidget* parent = nullptr);
  ~TFrmRoadBook() override;

  void btShowClick();
  void btExportClick();

  TRoadBook State;
  std::unique_ptr<Ui::FrmRoadBook> ui;
  // The export's file, asked with the save dialog; empty when cancelled. Tests replace it.
  std::function<std::string()> AskExportFile;
  TFileOpener OpenFile;

private:
  void FillTours();

  TListModel* lvRoadBook_ = nullptr;
};

}  // namespace tarnivo
