#include "gui/c_translate.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Commun/u_MultiLangue.h"
#include "test_support.h"

namespace tarnivo {
namespace {

template <class W>
W* Named(W* w, const char* sName) {
  w->setObjectName(sName);
  return w;
}

// A window with each kind of control, some deep inside panels, one inside a group box.
struct TFixtureForm {
  QMainWindow window;
  QPushButton* btnGo;
  QLabel *labDeep, *labInGroup, *labOnPage;
  QCheckBox* cbStacked;
  QTabWidget* stpMain;
  QLineEdit* edName;
  QAction *pitmDo, *mnuFile;

  TFixtureForm() {
    window.setObjectName("FrmTest");
    window.setWindowTitle("Titre");
    QMenu* file = window.menuBar()->addMenu("Fichier");
    file->setObjectName("mnuFile");
    mnuFile = file->menuAction();
    file->addAction("Sous-entrée")->setObjectName("itmSub");
    auto* popup = Named(new QMenu(&window), "pmTest");
    pitmDo = popup->addAction("Faire");
    pitmDo->setObjectName("pitmDo");

    auto* central = Named(new QWidget, "central");
    window.setCentralWidget(central);
    auto* lay = new QVBoxLayout(central);
    auto* panTop = Named(new QFrame, "panTop");
    lay->addWidget(panTop);
    auto* layTop = new QVBoxLayout(panTop);
    btnGo = Named(new QPushButton("Aller"), "btnGo");
    btnGo->setToolTip("Lancer");
    layTop->addWidget(btnGo);
    auto* inner = Named(new QWidget, "inner");
    layTop->addWidget(inner);
    labDeep = Named(new QLabel("Profond", inner), "labDeep");

    auto* gb = Named(new QGroupBox("Options"), "gbOptions");
    lay->addWidget(gb);
    labInGroup = Named(new QLabel("Dans le groupe", gb), "labInGroup");

    stpMain = Named(new QTabWidget, "stpMain");
    lay->addWidget(stpMain);
    auto* stpA = Named(new QWidget, "stpA");
    labOnPage = Named(new QLabel("Sur la page", stpA), "labOnPage");
    stpMain->addTab(stpA, "Page A");

    auto* stack = Named(new QStackedWidget, "stkMain");
    lay->addWidget(stack);
    auto* page = new QWidget;
    cbStacked = Named(new QCheckBox("Légende", page), "cbStacked");
    stack->addWidget(page);

    edName = Named(new QLineEdit("Dupont"), "edName");
    lay->addWidget(edName);
  }
};

class UpdateLanguageTest : public ::testing::Test {
protected:
  UpdateLanguageTest() {
    test::WriteFileBytes(sFile,
                         "ID\tFrançais\tEnglish\r\n"
                         "FrmTest.CAPTION\tTitre\tTitle\r\n"
                         "FrmTest.mnuFile\tFichier\tFile\r\n"
                         "FrmTest.itmSub\tSous-entrée\tSub-item\r\n"
                         "FrmTest.pitmDo\tFaire\tDo\r\n"
                         "FrmTest.btnGo\tAller\tGo\r\n"
                         "FrmTest.btnGo.HINT\tLancer\tStart\r\n"
                         "FrmTest.labDeep\tProfond\tDeep\r\n"
                         "FrmTest.labInGroup\tDans le groupe\tIn the group\r\n"
                         "FrmTest.stpMain.HINT\t\tPages\r\n"
                         "FrmTest.stpA\tPage A\tPage one\r\n"
                         "FrmTest.stpA.HINT\t\tFirst page\r\n"
                         "FrmTest.labOnPage\tSur la page\tOn the page\r\n"
                         "FrmTest.cbStacked\tLégende\tLegend\r\n"
                         "FrmTest.edName\tDupont\tSmith\r\n");
    bool bValid = false;
    table = std::make_unique<TLangItemList>(sFile, bValid);
    EXPECT_TRUE(bValid);
  }
  test::TempDir dir;
  std::string sFile = dir.file("tarnivo.lng");
  std::unique_ptr<TLangItemList> table;
};

TEST_F(UpdateLanguageTest, KeysAreTheFormsNameAndTheControlsNameHoweverDeep) {
  ASSERT_TRUE(table->SetLangIndex(1));
  TFixtureForm f;
  UpdateLanguage(table.get(), "FrmTest", &f.window);
  EXPECT_EQ(f.window.windowTitle(), QString("Title"));
  EXPECT_EQ(f.mnuFile->text(), QString("File"));
  EXPECT_EQ(f.pitmDo->text(), QString("Do"));
  EXPECT_EQ(f.btnGo->text(), QString("Go"));
  EXPECT_EQ(f.btnGo->toolTip(), QString("Start"));
  EXPECT_EQ(f.labDeep->text(), QString("Deep"));
  EXPECT_EQ(f.stpMain->tabText(0), QString("Page one"));
  EXPECT_EQ(f.stpMain->tabToolTip(0), QString("First page"));
  EXPECT_EQ(f.stpMain->toolTip(), QString("Pages"));
  EXPECT_EQ(f.labOnPage->text(), QString("On the page"));
  EXPECT_EQ(f.cbStacked->text(), QString("Legend"));
}

TEST_F(UpdateLanguageTest, GroupBoxesEditsAndSubMenusAreLeftAlone) {
  ASSERT_TRUE(table->SetLangIndex(1));
  TFixtureForm f;
  UpdateLanguage(table.get(), "FrmTest", &f.window);
  EXPECT_EQ(f.labInGroup->text(), QString("Dans le groupe"));
  EXPECT_EQ(f.edName->text(), QString("Dupont"));
  EXPECT_EQ(f.window.findChild<QAction*>("itmSub")->text(), QString("Sous-entrée"));
}

TEST_F(UpdateLanguageTest, WithoutATableOrALanguageTheTextsStay) {
  TFixtureForm f;
  UpdateLanguage(nullptr, "FrmTest", &f.window);
  UpdateLanguage(table.get(), "FrmTest", &f.window);  // no language selected yet
  EXPECT_EQ(f.window.windowTitle(), QString("Titre"));
  EXPECT_EQ(f.btnGo->text(), QString("Aller"));
  EXPECT_EQ(f.btnGo->toolTip(), QString("Lancer"));
  // The French column gives the French texts back; an empty hint stays empty.
  ASSERT_TRUE(table->SetLangIndex(0));
  UpdateLanguage(table.get(), "FrmTest", &f.window);
  EXPECT_EQ(f.btnGo->text(), QString("Aller"));
  EXPECT_EQ(f.stpMain->toolTip(), QString());
}

}  // namespace
}  // namespace tarnivo
