#pragma once
// The track import wizard "Importation de trajets TomTom": three pages behind step labels, the
// vehicle, point and report lists as list views; binds its controls to TImportTrackTTBPresenter.
#include <memory>

#include <QDialog>

#include "dialogs/import_track_from_ttb.h"
#include "gui/c_form_binding.h"

namespace Ui {
class FrmImportTrackTTB;
}

namespace tarnivo {

class TListModel;

class TFrmImportTrackTTB : public QDialog {
  Q_OBJECT
public:
  // The account's vehicles are loaded at once (FormCreate).
  explicit TFrmImportTrackTTB(TTrackImportRoles roles, QWidget* parent = nullptr);
  ~TFrmImportTrackTTB() override;

  void btnNextClick();
  void btnPreviousClick();
  void btnValidClick();
  // Leaving is refused while the import runs.
  void reject() override;

  TImportTrackTTBPresenter p;
  std::unique_ptr<Ui::FrmImportTrackTTB> ui;
  TListModel* lvVehiTrack = nullptr;
  TListModel* lvTracks = nullptr;
  TListModel* lvReport = nullptr;

private:
  void Bind();
  TFormBinding binding_;
};

}  // namespace tarnivo
