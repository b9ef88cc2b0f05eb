/*
 * Maps dialog names to factories, so a test can loop over the dialogs without knowing their
 * constructors. Control runs in two stages: AllDialogs() hands out the table without building a
 * window, then a call to an entry's make runs one constructor with the data module and folder
 * given by the caller. The factories capture nothing, so whatever they read from the data module
 * is read at the moment of that call. Qt requires a QApplication to exist before a widget is
 * built, hence before the first make, though not before the table is fetched.
 */
#pragma once
// Every dialog of the program, each built as its opener builds it, on the data module's working
// set; the window tests that go through all of them (layout, language) share the table.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "data/d_data.h"
#include "dialogs/f_address_selection.h"
#include "dialogs/f_change_creneau.h"
#include "dialogs/f_config_planif.h"
#include "dialogs/f_confirm_generation_step.h"
#include "dialogs/f_edit_client.h"
#include "dialogs/f_edit_coord.h"
#include "dialogs/f_edit_ressource.h"
#include "dialogs/f_edit_step.h"
#include "dialogs/f_generate_step.h"
#include "dialogs/f_import_planif.h"
#include "dialogs/f_import_track_from_ttb.h"
#include "dialogs/f_new_planif.h"
#include "dialogs/f_new_poi.h"
#include "dialogs/f_new_tour.h"
#include "dialogs/f_print_roadbook.h"
#include "dialogs/f_roadbook.h"
#include "dialogs/f_select_client.h"
#include "dialogs/f_send_tour.h"
#include "dialogs/f_set_creneau.h"
#include "dialogs/f_tour_dialogs.h"
#include "dialogs/f_ttw_send_mission_report.h"
#include "dialogs/f_valid_express.h"
#include "import_noop.h"
#include "main/exchange/f_export_scheduler.h"
#include "main/exchange/f_import_scheduler.h"
#include "main/f_download.h"
#include "main/f_wait.h"
#include "main/f_waiting.h"

namespace tarnivo::test {

// One row of the table. The widget comes back as a QWidget owned by the caller; deleting it
// through that base is sound because QWidget's destructor is virtual.
struct TDialogCase {
  // The class name without its leading T, e.g. "FrmWait" for TFrmWait. The pointer owns nothing
  // and relies on the string literals, which last for the whole program.
  const char* sName;
  // Each call yields a new widget. sFolder is expected without a trailing slash, since the entries
  // that use it append "/" and a file name.
  std::function<std::unique_ptr<QWidget>(TdmData& dm, const std::string& sFolder)> make;
};

inline const std::vector<TDialogCase>& AllDialogs() {
  // Filled once, on the first call. Because the function is inline, test sources that include this
  // header share this single table.
  static const std::vector<TDialogCase> cases = {
      {"FrmEditStep", [](TdmData& dm, const std::string&) { return std::make_unique<TFrmEditStep>(dm.EditorRoles()); }},
      {"FrmEditClient",
       [](TdmData& dm, const std::string&) { return std::make_unique<TFrmEditClient>(dm.EditorRoles()); }},
      {"FrmEditResource",
       [](TdmData& dm, const std::string&) {
         return std::make_unique<TFrmEditResource>(dm.EditorRoles(), dm.VehicleProfiles());
       }},
      {"FrmEditCoord", [](TdmData&, const std::string&) { return std::make_unique<TFrmEditCoord>(); }},
      {"FrmAddressSelection", [](TdmData&, const std::string&) { return std::make_unique<TFrmAddressSelection>(); }},
      {"FrmConfigPlanif",
       [](TdmData& dm, const std::string& sFolder) {
         // With sFolder "/tmp/t" the dialog receives "/tmp/t/tarnivo.ini", which keeps its
         // settings path under the caller's control.
         return std::make_unique<TFrmConfigPlanif>(dm, sFolder + "/tarnivo.ini");
       }},
      {"FrmConfGenStep", [](TdmData&, const std::string&) { return std::make_unique<TFrmConfGenStep>(); }},
      {"FrmGenStep", [](TdmData& dm, const std::string&) { return std::make_unique<TFrmGenStep>(dm, dm.MainDb()); }},
      {"FrmValidExpress", [](TdmData& dm, const std::string&) { return std::make_unique<TFrmValidExpress>(dm); }},
      {"FrmNewPOI", [](TdmData& dm, const std::string&) { return std::make_unique<TFrmNewPOI>(dm.MainDb()); }},
      {"FrmTourNew", [](TdmData& dm, const std::string&) { return std::make_unique<TFrmTourNew>(dm, dm.MainDb()); }},
      {"FrmSelectClient",
       [](TdmData& dm, const std::string&) { return std::make_unique<TFrmSelectClient>(dm.MainDb()); }},
      {"FrmNewPosition", [](TdmData&, const std::string&) { return std::make_unique<TFrmNewPosition>(); }},
      {"FrmSelectDate", [](TdmData&, const std::string&) { return std::make_unique<TFrmSelectDate>(); }},
      {"FrmMergeStep",
       [](TdmData& dm, const std::string&) {
         // The step's details are fixed literals, so this entry does no lookup of its own for
         // them.
         return std::make_unique<TFrmMergeStep>(dm, 1, "Pharmacie", "F", "Paris", "75001", "rue de Rivoli");
       }},
      {"FrmInvertTour",
       [](TdmData& dm, const std::string&) { return std::make_unique<TFrmInvertTour>(dm, dm.MainDb()); }},
      {"FrmDuplicateTour", [](TdmData&, const std::string&) { return std::make_unique<TFrmDuplicateTour>(); }},
      {"FrmImportPlanif",
       [](TdmData& dm, const std::string&) { return std::make_unique<TFrmImportPlanif>(dm, test::NoImportSteps()); }},
      {"FrmNewPlanif",
       [](TdmData& dm, const std::string&) { return std::make_unique<TFrmNewPlanif>(dm, test::NoImportSteps()); }},
      {"FrmImportTrackTTB",
       [](TdmData& dm, const std::string&) {
         // The braces evaluate their items left to right on every make, so the ticket id is
         // requested last, and again for each widget built.
         return std::make_unique<TFrmImportTrackTTB>(
             TTrackImportRoles{dm.EditorRoles(), TTTWCredentials(dm), dm.MainDb(), dm.GetNextTicketId()});
       }},
      {"FrmImportScheduler",
       [](TdmData& dm, const std::string& sFolder) {
         // Given the same sFolder, this entry and the export one below receive the same ini path.
         return std::make_unique<TFrmImportScheduler>(dm, sFolder + "/OrvaneScheduler.ini");
       }},
      {"FrmExportScheduler",
       [](TdmData& dm, const std::string& sFolder) {
         return std::make_unique<TFrmExportScheduler>(dm, sFolder + "/OrvaneScheduler.ini");
       }},
      {"FrmChangeCreneau", [](TdmData&, const std::string&) { return std::make_unique<TFrmChangeCreneau>(); }},
      {"FrmChangeCreneauHebdo",
       [](TdmData&, const std::string&) { return std::make_unique<TFrmChangeCreneauHebdo>(); }},
      {"FrmChangeDuration", [](TdmData&, const std::string&) { return std::make_unique<TFrmChangeDuration>(30); }},
      {"FrmSetCreneau", [](TdmData&, const std::string&) { return std::make_unique<TFrmSetCreneau>(); }},
      {"FrmSendTour",
       [](TdmData& dm, const std::string&) {
         // The selections are read from the working set during make, so a test that wants
         // particular ones must set them beforehand.
         return std::make_unique<TFrmSendTour>(dm.WorkingSet.PDLSelected(), dm.WorkingSet.ResourcesSelected());
       }},
      {"FTTWSendMissionReport",
       [](TdmData&, const std::string&) { return std::make_unique<TFTTWSendMissionReport>(); }},
      {"FrmPrintRoadBook",
       [](TdmData& dm, const std::string&) {
         // The output place comes from RoadBookFolder(); sFolder has no part in it.
         return std::make_unique<TFrmPrintRoadBook>(dm, TPrintPlaces{dm.MainDb(), RoadBookFolder()});
       }},
      {"FrmRoadBook", [](TdmData& dm, const std::string&) { return std::make_unique<TFrmRoadBook>(dm); }},
      {"FrmDownload", [](TdmData&, const std::string&) { return std::make_unique<TFrmDownload>(); }},
      {"FrmWait", [](TdmData&, const std::string&) { return std::make_unique<TFrmWait>(); }},
      {"FrmWaiting", [](TdmData&, const std::string&) { return std::make_unique<TFrmWaiting>(5); }},
  };
  // The reference stays valid until static objects are destroyed at exit, so callers may keep it
  // or pointers to its rows.
  return cases;
}

}  // namespace tarnivo::test
