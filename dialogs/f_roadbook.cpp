/*
 * Shows the itinerary of a chosen tour and exports it to a file. State holds the choices and the
 * rows, and the combos pass it their indexes, which must therefore match the order of aResources
 * and aTours. Choosing a resource refills the tour combo; the itinerary itself is computed only on
 * btShowClick. The file prompt and the opener are replaceable functions.
 */
#include "dialogs/f_roadbook.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

#include "Commun/u_gestion_chaine.h"
#include "data/settings_file.h"
#include "dialogs/c_report.h"
#include "gui/c_convert.h"
#include "gui/c_slot_guard.h"
#include "gui/c_translate.h"
#include "gui/c_style.h"
#include "lists/c_list_model.h"
#include "ui_f_roadbook.h"

namespace tarnivo {

namespace {

// Cancelling gives an empty string, which btExportClick takes as the order to do nothing.
std::string AskWithSaveDialog(QWidget* parent) {
  QFileDialog dialog(parent, QString(), QString(), FileFilter("Texte", "*.CSV"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("TXT"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front().toStdString();
}

}  // namespace

TFrmRoadBook::TFrmRoadBook(const TTourViews& dm, TRoadBookService service, QWidget* parent)
    : QWidget(parent, Qt::Window),
      State(dm, service ? std::move(service) : MapRoadBookService(ProgramSettingsFile()), ProgramSettingsFile()),
      ui(std::make_unique<Ui::FrmRoadBook>()), AskExportFile([this] { return AskWithSaveDialog(this); }),
      OpenFile(&OpenWithDesktop) {
  ui->setupUi(this);
  // Closing destroys the object, so it must be created with new and not used afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  // A window of its own, not a dialog: nothing places it over the main window but this.
  CenterOnScreen(this);
  ui->labWait->setVisible(false);
  lvRoadBook_ = new TListModel(RoadBookColumns(), NoImageIcon, this);
  SetUpListView(ui->lvRoadBook, lvRoadBook_, false, TListHeader::lhFixed);
  ui->lvRoadBook->header()->resizeSection(0, 24);
  ui->lvRoadBook->header()->setStretchLastSection(true);

  // Has to precede the filling of the combos, which read the lists and the index held in State.
  State.FormCreate();
  {
    const QSignalBlocker block(ui->cbResource);
    for (const TRoadBookChoice& c : State.aResources) ui->cbResource->addItem(Q(c.sText));
    ui->cbResource->setCurrentIndex(State.iResource);
  }
  FillTours();
  connect(ui->cbResource, qOverload<int>(&QComboBox::currentIndexChanged), this, Guarded([this](int i) {
            // State changes first, because FillTours reads the tours from it.
            State.SelectResource(i);
            FillTours();
          }));
  connect(ui->cbTour, qOverload<int>(&QComboBox::currentIndexChanged), this,
          Guarded([this](int i) { State.SelectTour(i); }));
  connect(ui->btShow, &QPushButton::clicked, this, Guarded([this] { btShowClick(); }));
  connect(ui->btExport, &QPushButton::clicked, this, Guarded([this] { btExportClick(); }));
  connect(ui->btClose, &QPushButton::clicked, this, Guarded([this] { close(); }));
}

TFrmRoadBook::~TFrmRoadBook() = default;

void TFrmRoadBook::FillTours() {
  // Clearing and refilling would otherwise send passing indexes, such as -1 for the emptied combo,
  // to State.SelectTour.
  const QSignalBlocker block(ui->cbTour);
  ui->cbTour->clear();
  for (const TRoadBookChoice& c : State.aTours) ui->cbTour->addItem(Q(c.sText));
  ui->cbTour->setCurrentIndex(State.aTours.empty() ? -1 : 0);
}

void TFrmRoadBook::btShowClick() {
  // The old rows go first, so the previous tour's itinerary is not on view while the new one is
  // computed.
  lvRoadBook_->SetRows({});
  ui->labWait->setVisible(true);
  // Draws the label at once; setVisible alone leaves the painting to a later pass of the event
  // loop, after the computation has already held it up.
  ui->labWait->repaint();
  State.Afficher();
  lvRoadBook_->SetRows(RoadBookListRows(State.aRows));
  ui->labWait->setVisible(false);
}

void TFrmRoadBook::btExportClick() {
  const std::string sFile = AskExportFile();
  if (sFile.empty()) return;
  State.Export(sFile);
  if (AskConfirmation("L'export est terminé.\r\nSouhaitez-vous ouvrir le fichier exporté ?")) {
    std::string sError;
    // The export has already run at this point, so an error here concerns only the opening.
    if (!OpenFile(sFile, sError)) DisplayErrorBox("Erreur lors de l'ouverture du fichier", sError);
  }
}

}  // namespace tarnivo
