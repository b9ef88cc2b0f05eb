/*
 * Runs the inherited import window in imNew mode, under an object name of its own.
 */
#include "dialogs/f_new_planif.h"

namespace tarnivo {

TFrmNewPlanif::TFrmNewPlanif(TdmData& dm, TPlanifImportSteps steps, QWidget* parent)
    : TFrmImportPlanif(dm, TPlanifImportController::imNew, std::move(steps), parent) {
  setObjectName(QStringLiteral("FrmNewPlanif"));
}

}  // namespace tarnivo
