#pragma once
// The new-planification dialog: the import window's files, analysis and import sequence applied
// to a planification record of its own, created on "Valider".
#include "dialogs/f_import_planif.h"

namespace tarnivo {

class TPlanifSimu;

class TFrmNewPlanif : public TFrmImportPlanif {
  Q_OBJECT
public:
  TFrmNewPlanif(TdmData& dm, TPlanifImportSteps steps, QWidget* parent = nullptr);

  // The new planification, living as long as the dialog.
  TPlanifSimu* PS() const { return Controller.Planif(); }
  void sbtnCancelClick() { btCancelClick(); }
};

}  // namespace tarnivo
