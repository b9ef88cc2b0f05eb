/*
 * Checks that UpdateLanguage replaces a window's texts from a tab-separated table, and that
 * choosing French again restores them. LanguageTableTest writes a table to a temporary file and
 * loads it; one derived fixture has lines found by control key, the other mostly lines found by
 * French wording. The tests pick a column with SetLangIndex, call UpdateLanguage with the form's
 * name and read the controls back. The last test leaves the call to an event filter, which works
 * from the table given to SetActiveLanguage as windows show.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Commun/u_MultiLangue.h"
#include "gui/c_translate.h"
#include "test_support.h"

namespace tarnivo {
namespace {

// Sets the object name and returns the same pointer with its own type, so that a control is
// created, named and stored in one expression. The name matters: with the form's name and a dot
// before it, it makes the key of the table's line.
template <class W>
W* Named(W* w, const char* sName) {
  w->setObjectName(sName);
  return w;
}

// A window with each kind of control, some deep inside panels, one inside a group box.
struct TFixtureForm {
  // Owns every control below through Qt's parent tree, so the raw pointers stay valid as long as
  // the fixture and are not deleted by hand.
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
    // The object name sits on the QMenu but its caption is shown by this action, so the tests read
    // the translated text here.
    mnuFile = file->menuAction();
    file->addAction("Sous-entrée")->setObjectName("itmSub");
    auto* popup = Named(new QMenu(&window), "pmTest");
    pitmDo = popup->addAction("Faire");
    pitmDo->setObjectName("pitmDo");

    auto* central = Named(new QWidget, "central");
    window.setCentralWidget(central);
    auto* lay = new QVBoxLayout(central);
    auto* panTop = Named(new QFrame, "panTop");
    // Adding to a layout installed on a widget also makes that widget the parent; this is how
    // controls created without a parent join the window's tree.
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
    // The page is left without an object name, so cbStacked must be found although its container
    // has none.
    auto* page = new QWidget;
    cbStacked = Named(new QCheckBox("Légende", page), "cbStacked");
    stack->addWidget(page);

    edName = Named(new QLineEdit("Dupont"), "edName");
    lay->addWidget(edName);
  }
};

// A language table read from a file of the test's own.
class LanguageTableTest : public ::testing::Test {
protected:
  // Writes the content to sFile and loads it, replacing any earlier table. An invalid file fails
  // the test without stopping it, since EXPECT_TRUE lets it run on.
  void Load(const std::string& sContent) {
    test::WriteFileBytes(sFile, sContent);
    bool bValid = false;
    table = std::make_unique<TLangItemList>(sFile, bValid);
    EXPECT_TRUE(bValid);
  }
  test::TempDir dir;
  // Its initialiser calls dir, so dir has to stay declared above it.
  std::string sFile = dir.file("tarnivo.lng");
  std::unique_ptr<TLangItemList> table;
};

class UpdateLanguageTest : public LanguageTableTest {
protected:
  UpdateLanguageTest() {
    // After the ID, column 0 is French and column 1 English, as SetLangIndex counts them. CAPTION
    // is the window's title and .HINT a tool tip. edName has an English text here, so an edit
    // still reading Dupont shows that edits are skipped, not that a line is lacking.
    Load(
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
  }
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
  // The key of a page gives the caption and tip of its tab, while the tab widget's own HINT goes
  // to the tool tip of the whole control.
  EXPECT_EQ(f.stpMain->tabText(0), QString("Page one"));
  EXPECT_EQ(f.stpMain->tabToolTip(0), QString("First page"));
  EXPECT_EQ(f.stpMain->toolTip(), QString("Pages"));
  EXPECT_EQ(f.labOnPage->text(), QString("On the page"));
  EXPECT_EQ(f.cbStacked->text(), QString("Legend"));
}

TEST_F(UpdateLanguageTest, GroupBoxesAndSubMenusAreTranslatedEditsAreLeftAlone) {
  ASSERT_TRUE(table->SetLangIndex(1));
  TFixtureForm f;
  UpdateLanguage(table.get(), "FrmTest", &f.window);
  EXPECT_EQ(f.labInGroup->text(), QString("In the group"));
  EXPECT_EQ(f.window.findChild<QAction*>("itmSub")->text(), QString("Sub-item"));
  EXPECT_EQ(f.edName->text(), QString("Dupont"));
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

// Texts without a line of their key are found by their French wording, in every kind of control.
class TextWordingTest : public LanguageTableTest {
protected:
  TextWordingTest() {
    // A star in the ID column makes a line apply by its French wording. Valider appears twice:
    // btnKeyed takes Apply from the line of its key, and btnWords, which has no such line, takes
    // Confirm. The %d stands for a number that is carried over, so Etapes (12) becomes Stops (12).
    Load(
        "ID\tFrançais\tEnglish\r\n"
        "FrmWords.btnKeyed\tValider\tApply\r\n"
        "*\tValider\tConfirm\r\n"
        "*\tJour\tDay\r\n"
        "*\tLundi\tMonday\r\n"
        "*\tRéglages\tSettings\r\n"
        "*\tNom du client\tCustomer name\r\n"
        "*\tExemple fichier étapes\tSample stop file\r\n"
        "*\tminutes\tminutes\r\n"
        "*\tEtapes (%d)\tStops (%d)\r\n"
        "*\tAucune\tNone\r\n");
  }
};

TEST_F(TextWordingTest, EveryKindOfControlAndBackToFrench) {
  QDialog window;
  window.setObjectName("FrmWords");
  window.setWindowTitle("Réglages");
  auto* lay = new QVBoxLayout(&window);
  auto* btnKeyed = Named(new QPushButton("Valider"), "btnKeyed");
  auto* btnWords = Named(new QPushButton("Valider"), "btnWords");
  // A second control of the same name, deeper: the key's line holds another French.
  auto* btnSameName = Named(new QPushButton("Jour"), "btnKeyed");
  btnWords->setToolTip("Jour");
  auto* group = Named(new QGroupBox("Jour"), "gbDay");
  auto* combo = Named(new QComboBox, "cbDay");
  combo->addItems({"Lundi", "Dupont"});
  // Only the wording between the tags has a line in the table; the markup around it must come back
  // unchanged.
  auto* rich = Named(new QLabel("<a href=\"#\">Exemple fichier étapes</a>"), "labSample");
  auto* edit = Named(new QLineEdit, "edName");
  edit->setPlaceholderText("Nom du client");
  auto* spin = Named(new QSpinBox, "seDuration");
  // The table holds the word without its leading space, which must survive the lookup or the
  // number and the unit would run together.
  spin->setSuffix(" minutes");
  spin->setSpecialValueText("Aucune");
  auto* tree = Named(new QTreeWidget, "tvMenu");
  tree->setHeaderLabels({"Jour"});
  (new QTreeWidgetItem(tree, {"Réglages"}))->addChild(new QTreeWidgetItem({"Lundi"}));
  auto* counted = Named(new QLabel("Etapes (12)"), "advPanelStep");
  for (QWidget* w :
       std::initializer_list<QWidget*>{btnKeyed, btnWords, btnSameName, group, combo, rich, edit, spin, tree, counted})
    lay->addWidget(w);

  // Reads the texts in a fixed order, so that one comparison covers the whole window. The counted
  // label must stay last, because the final check replaces the last expected entry.
  const auto texts = [&] {
    return std::vector<QString>{window.windowTitle(),
                                btnKeyed->text(),
                                btnWords->text(),
                                btnSameName->text(),
                                btnWords->toolTip(),
                                group->title(),
                                combo->itemText(0),
                                combo->itemText(1),
                                rich->text(),
                                edit->placeholderText(),
                                spin->suffix(),
                                spin->specialValueText(),
                                tree->headerItem()->text(0),
                                tree->topLevelItem(0)->text(0),
                                tree->topLevelItem(0)->child(0)->text(0),
                                counted->text()};
  };
  // Taken before the first UpdateLanguage, which overwrites the texts in place.
  const std::vector<QString> french = texts();
  ASSERT_TRUE(table->SetLangIndex(1));
  UpdateLanguage(table.get(), "FrmWords", &window);
  EXPECT_EQ(texts(), (std::vector<QString>{"Settings", "Apply", "Confirm", "Day", "Day", "Day", "Monday", "Dupont",
                                           "<a href=\"#\">Sample stop file</a>", "Customer name", " minutes", "None",
                                           "Day", "Settings", "Monday", "Stops (12)"}));
  // Names and other data have no line: they stay as they are.
  EXPECT_EQ(table->TextMisses(), std::set<std::string>{"Dupont"});

  // A text the code sets afterwards is the new source; French gives every source back.
  counted->setText("Etapes (3)");
  UpdateLanguage(table.get(), "FrmWords", &window);
  EXPECT_EQ(counted->text(), QString("Stops (3)"));
  ASSERT_TRUE(table->SetLangIndex(0));
  UpdateLanguage(table.get(), "FrmWords", &window);
  std::vector<QString> expected = french;
  // Only the counted label was given a new source since the snapshot, so the return to French
  // yields 3 where the snapshot has 12.
  expected.back() = "Etapes (3)";
  EXPECT_EQ(texts(), expected);
}

TEST_F(TextWordingTest, ProgramWindowsAreTranslatedAsTheyShowQtsOwnAreNot) {
  ASSERT_TRUE(table->SetLangIndex(1));
  // The translator is built without a table, so the active language has to be set before a window
  // shows.
  SetActiveLanguage(table.get());
  TWindowTranslator translator;
  // Installed on the application, the filter sees the events of every widget; this test makes no
  // UpdateLanguage call of its own.
  qApp->installEventFilter(&translator);
  QMainWindow main;
  main.setObjectName("FrmMain");
  auto* popup = new QMenu(&main);
  QAction* item = popup->addAction("Valider");
  // Neither the dialog nor its label has an object name, so their texts can only be found by
  // wording.
  QDialog dialog;
  dialog.setWindowTitle("Réglages");
  auto* lay = new QVBoxLayout(&dialog);
  auto* label = new QLabel("Lundi");
  lay->addWidget(label);
  QMessageBox box(QMessageBox::NoIcon, "Réglages", "Lundi");
  dialog.show();
  popup->popup(QPoint(0, 0));
  box.show();
  // Lets the events queued by the three windows run before their texts are read.
  QApplication::processEvents();
  EXPECT_EQ(dialog.windowTitle(), QString("Settings"));
  EXPECT_EQ(label->text(), QString("Monday"));
  EXPECT_EQ(item->text(), QString("Confirm"));
  // Message boxes are translated by the box functions before they are built.
  EXPECT_EQ(box.windowTitle(), QString("Réglages"));
  EXPECT_EQ(box.text(), QString("Lundi"));
  popup->hide();
  // The filter is taken off and the active language cleared before the translator and the
  // fixture's table are destroyed, so that nothing global still refers to them in a later test.
  qApp->removeEventFilter(&translator);
  SetActiveLanguage(nullptr);
}

}  // namespace
}  // namespace tarnivo
