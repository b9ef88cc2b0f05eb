#pragma once
// The planification bar's file exchange: "Exporter" with its save dialog and line-width box.
#include <QObject>
#include <functional>
#include <string>

#include "data/planif_export.h"

class QComboBox;

namespace tarnivo {

class TdmData;
class TFrmMain;

class TMainExchange : public QObject {
  Q_OBJECT
 public:
  // Its controls go into the main window's planification bar.
  TMainExchange(TdmData& dm, TFrmMain& frm);

  void btnExportPlanifSimuClick();

  // The whole number of the KML lines' width.
  QComboBox* cbLineWidth = nullptr;

  // The save dialog: false when cancelled, else the file and the chosen filter. A file dialog by
  // default; tests put another in.
  std::function<bool(const std::string& sFolder, std::string& sFile, TExportKind& kind)> SaveDialog;
  // The shell's "open" of a file.
  std::function<void(const std::string& sFile)> OpenFile;

 private:
  TdmData& dm_;
  TFrmMain& frm_;
};

}  // namespace tarnivo
