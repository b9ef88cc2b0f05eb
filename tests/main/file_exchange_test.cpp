// The client and point-of-interest pages' "Importer" and "Exporter" from the signed-in main
// window: the file dialogs, the boxes and the opening of the exported file.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QFileDialog>
#include <QPushButton>
#include <QUrl>

#include "data/d_data.h"
#include "gui_support.h"
#include "main/f_main_lists.h"
#include "main/f_main_views.h"
#include "main_window_access.h"
#include "main_window_fixture.h"
#include "planning/u_planif_basis_client.h"
#include "planning/u_planif_basis_poi.h"
#include "platform/text_file.h"
#include "ui_f_main.h"
#include "ui_f_main_client.h"
#include "ui_f_main_poi.h"

namespace tarnivo {
namespace {

// Receives the "open" of a file instead of the desktop.
class TOpenedUrls : public QObject {
  Q_OBJECT
public:
  // The registration covers the whole process: from here on, QDesktopServices passes "file" URLs
  // to the slot named "open". Qt finds it by that string, so renaming the slot breaks the link
  // without a compile error.
  TOpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
  // Gives the scheme back, so that tests running later do not inherit this handler.
  ~TOpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  std::vector<std::string> opened;

public slots:
  // Turned back into a local path so that a test can compare it directly with dir.file().
  void open(const QUrl& url) { opened.push_back(url.toLocalFile().toStdString()); }
};

class FileExchangeTest : public test::MainWindowTest {
protected:
  // The next file dialog takes that file, or is cancelled for an empty name.
  static void ChooseFile(const std::string& sFile) {
    // Must be armed before the click that opens the dialog, because that click does not return
    // until the dialog closes. sFile is captured by value since the lambda runs after ChooseFile
    // has returned.
    test::OnNextModal([sFile](QWidget* w) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      ASSERT_NE(dialog, nullptr);
      if (sFile.empty()) {
        dialog->reject();
        return;
      }
      dialog->selectFile(QString::fromStdString(sFile));
      // accept is protected in QFileDialog but public in QDialog, hence the cast. The call is
      // virtual, so QFileDialog's own version still runs.
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog checks the name first
    });
  }
};

TEST_F(FileExchangeTest, ClientPageImportsAndExports) {
  auto frm = SignedIn();
  TMainLists& lists = *test::ViewsOf(*frm).Lists;
  const std::string sFile = dir.file("clients.csv");
  test::WriteFileBytes(sFile,
                       "NOM;RUE;CODE_POSTAL;LOCALITE;LATITUDE;LONGITUDE\r\n"
                       "Boulangerie des Lilas;12 rue de Paris;93260;Les Lilas;48.8799;2.4196\r\n");
  ChooseFile(sFile);
  lists.uiClient->btnClientImport->click();
  ASSERT_FALSE(ui.boxes.empty());
  EXPECT_NE(ui.boxes.back().sText.find("L'importation de clients a été réalisée avec succès."), std::string::npos);
  ASSERT_NE(dm.WorkingSet.lCLIENT(), nullptr);
  EXPECT_NE(GetClientIdByName("Boulangerie des Lilas", MainPlanifDb()), -1);

  // A line refused is named in the one box of the import, under its error, and creates nothing.
  test::WriteFileBytes(sFile,
                       "NOM;RUE;CODE_POSTAL;LOCALITE;LATITUDE;LONGITUDE\r\n"
                       "Cave Martin;3 rue Haute;75011;Paris;48.86;2.37\r\n"
                       "Hors carte;4 rue Haute;75011;Paris;91.5;2.37\r\n");
  ChooseFile(sFile);
  // Taken just before the click, so the difference counts the boxes of this import alone.
  const std::size_t iBoxesBefore = ui.boxes.size();
  lists.uiClient->btnClientImport->click();
  ASSERT_EQ(ui.boxes.size(), iBoxesBefore + 1);
  EXPECT_EQ(ui.boxes.back().kind, TMessageBoxKind::mbkError);
  EXPECT_EQ(ui.boxes.back().sText,
            "Importation de clients.\r\n\r\nL'importation de clients a rencontré des erreurs :\n"
            "Ligne 3, colonne LATITUDE : la valeur 91.5 est hors des limites (-90 à 90).");
  EXPECT_NE(GetClientIdByName("Cave Martin", MainPlanifDb()), -1);
  EXPECT_EQ(GetClientIdByName("Hors carte", MainPlanifDb()), -1);

  // A file without NOM says why instead of reporting success.
  test::WriteFileBytes(sFile, "LIBELLE;RUE\r\nA;B\r\n");
  ChooseFile(sFile);
  lists.uiClient->btnClientImport->click();
  EXPECT_EQ(ui.boxes.back().kind, TMessageBoxKind::mbkError);
  EXPECT_NE(ui.boxes.back().sText.find("Champ NOM  non trouvé."), std::string::npos);

  // Has to exist before the export click, since the scripted "yes" opens the file during that
  // click.
  TOpenedUrls urls;
  const std::string sExport = dir.file("export_CLIENT.CSV");
  ui.ScriptAnswers({true});
  ChooseFile(sExport);
  lists.uiClient->btnClientExport->click();
  EXPECT_NE(ui.boxes.back().sText.find("Souhaitez-vous ouvrir le fichier exporté ?"), std::string::npos);
  ASSERT_EQ(urls.opened, std::vector<std::string>{sExport});
  // The export uses its own column order and five decimals: the 48.8799 and 2.4196 imported above
  // come back as 48.87990 and 2.41960, with the street now after the town.
  EXPECT_NE(ReadTextFile(sExport).find("Boulangerie des Lilas;;F;93260;Les Lilas;12 rue de Paris;48.87990;2.41960"),
            std::string::npos);

  // A cancelled dialog does nothing.
  const std::size_t iBoxes = ui.boxes.size();
  ChooseFile("");
  lists.uiClient->btnClientExport->click();
  // The count is compared rather than expected to be zero, because the boxes of the earlier steps
  // are still in the list.
  EXPECT_EQ(ui.boxes.size(), iBoxes);

  frm->ui->stprMain->setCurrentWidget(frm->ui->stpClient);
  test::SaveGrab(frm.get(), "main_client_page");
}

TEST_F(FileExchangeTest, POIPageImportsAndExports) {
  auto frm = SignedIn();
  TMainLists& lists = *test::ViewsOf(*frm).Lists;
  const std::string sFile = dir.file("poi.csv");
  test::WriteFileBytes(sFile, "NOM;LOCALITE;TYPE;LATITUDE;LONGITUDE\r\nDépôt de Rungis;Rungis;3;48.7486;2.3522\r\n");
  ChooseFile(sFile);
  lists.uiPOI->sbImportPOI->click();
  EXPECT_NE(ui.boxes.back().sText.find("L'importation de points d'intérêt a été réalisée avec succès."),
            std::string::npos);
  ASSERT_NE(dm.WorkingSet.lPOI(), nullptr);

  const std::string sExport = dir.file("export_POI.CSV");
  // No TOpenedUrls is installed in this test, so the answer is "no": a "yes" would hand the file
  // to the real desktop.
  ui.ScriptAnswers({false});
  ChooseFile(sExport);
  lists.uiPOI->sbExportPOI->click();
  const std::string sText = ReadTextFile(sExport);
  // Cuts the text at the first line end to compare the header alone. Were there no line end, find
  // would give npos and the whole text would be compared.
  EXPECT_EQ(sText.substr(0, sText.find("\r\n")),
            "NOM;PAYS;CODE_POSTAL;LOCALITE;NOM_RUE;LATITUDE;LONGITUDE;TYPE;DESCRIPTION");
  frm->ui->stprMain->setCurrentWidget(frm->ui->stpPOI);
  test::SaveGrab(frm.get(), "main_poi_page");
}

}  // namespace
}  // namespace tarnivo

#include "file_exchange_test.moc"
