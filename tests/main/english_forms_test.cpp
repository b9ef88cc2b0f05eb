// Every form in English, opened as the program opens it: the main window signed in on the
// demonstration's working set and every dialog. Each is opened three times: without any line of
// the language file (the texts as the code and the forms write them), in French, where every
// text must be that same one byte for byte, and in English, where every text the user reads must
// be an English wording of the language file.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPieSeries>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "Commun/u_MultiLangue.h"
#include "Commun/u_wszyl_general_services.h"
#include "data/d_data.h"
#include "dialogs/all_dialogs.h"
#include "fakes/demo_working_set.h"
#include "gui_support.h"
#include "import_noop.h"
#include "main/exchange/f_import_scheduler.h"
#include "main/exchange/f_main_exchange.h"
#include "main/f_main_lists.h"
#include "main/f_main_views.h"
#include "main/map/f_main_map.h"
#include "main/missions/f_main_missions.h"
#include "main_window_access.h"
#include "main_window_fixture.h"
#include "platform/date_time.h"
#include "ui_f_import_planif.h"
#include "ui_f_import_scheduler.h"
#include "ui_f_main.h"
#include "ui_f_main_client.h"
#include "ui_f_main_map.h"

namespace tarnivo {
namespace {

namespace fs = std::filesystem;

// What the user reads in a window, by where it stands: "<object path>|<role>" -> text.
using TTexts = std::map<std::string, QString>;

std::string PathOf(const QObject* o, const QObject* top) {
  std::string sPath;
  for (; o && o != top; o = o->parent()) {
    std::string sName = o->objectName().toStdString();
    if (sName.empty() && o->parent()) {
      // An unnamed one by its class and its rank among its siblings of that class.
      int iRank = 0;
      for (const QObject* sibling : o->parent()->children()) {
        if (sibling == o) break;
        if (sibling->metaObject() == o->metaObject()) ++iRank;
      }
      sName = o->metaObject()->className() + std::to_string(iRank);
    }
    sPath = sName + "/" + sPath;
  }
  return sPath;
}

class TCollector {
public:
  TCollector(QWidget* window, TTexts& out) : window_(window), out_(out) {}

  void Window() {
    Add(window_, "title", window_->windowTitle());
    if (auto* bar = window_->findChild<QMenuBar*>()) Actions(bar, bar->actions());
    for (QMenu* menu : window_->findChildren<QMenu*>()) Actions(menu, menu->actions());
    for (QWidget* w : window_->findChildren<QWidget*>())
      if (w->window() == window_) Widget(w);
  }

private:
  void Add(const QObject* o, const std::string& sRole, const QString& sText) {
    if (!sText.isEmpty()) out_[PathOf(o, window_) + "|" + sRole] = sText;
  }
  void Actions(const QObject* owner, const QList<QAction*>& actions) {
    for (int i = 0; i < actions.size(); ++i)
      if (!actions[i]->isSeparator()) Add(owner, "action" + std::to_string(i), actions[i]->text());
  }
  void Widget(QWidget* w) {
    // The clock shows the time, no wording: two openings a second apart read two texts.
    if (w->objectName() == QLatin1String("labTime")) return;
    Add(w, "hint", w->toolTip());
    if (auto* l = qobject_cast<QLabel*>(w)) Add(w, "text", l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) Add(w, "text", b->text());
    if (auto* g = qobject_cast<QGroupBox*>(w)) Add(w, "title", g->title());
    if (auto* t = qobject_cast<QTabWidget*>(w))
      for (int i = 0; i < t->count(); ++i) {
        Add(w, "tab" + std::to_string(i), t->tabText(i));
        Add(w, "tabHint" + std::to_string(i), t->tabToolTip(i));
      }
    if (auto* c = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < c->count(); ++i) Add(w, "item" + std::to_string(i), c->itemText(i));
    if (auto* e = qobject_cast<QLineEdit*>(w)) Add(w, "placeholder", e->placeholderText());
    if (auto* s = qobject_cast<QSpinBox*>(w)) {
      Add(w, "prefix", s->prefix());
      Add(w, "suffix", s->suffix());
      Add(w, "special", s->specialValueText());
    }
    if (auto* s = qobject_cast<QDoubleSpinBox*>(w)) {
      Add(w, "suffix", s->suffix());
      Add(w, "special", s->specialValueText());
    }
    if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
      std::function<void(QTreeWidgetItem*, const std::string&)> item = [&](QTreeWidgetItem* it, const std::string& p) {
        for (int c = 0; c < it->columnCount(); ++c) Add(w, p + ":" + std::to_string(c), it->text(c));
        for (int i = 0; i < it->childCount(); ++i) item(it->child(i), p + "/" + std::to_string(i));
      };
      item(tree->headerItem(), "header");
      for (int i = 0; i < tree->topLevelItemCount(); ++i) item(tree->topLevelItem(i), "item" + std::to_string(i));
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
      for (int i = 0; i < list->count(); ++i) Add(w, "item" + std::to_string(i), list->item(i)->text());
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w);
               view && view->model() && !qobject_cast<QHeaderView*>(w)) {
      // The lists' headers: a model's own (TListModel), a table widget's items.
      for (int c = 0; c < view->model()->columnCount(); ++c)
        Add(w, "column" + std::to_string(c), view->model()->headerData(c, Qt::Horizontal).toString());
    }
    if (auto* chart = qobject_cast<QChartView*>(w)) {
      Add(w, "chart", chart->chart()->title());
      for (QAbstractSeries* series : chart->chart()->series())
        if (auto* pie = qobject_cast<QPieSeries*>(series))
          for (int i = 0; i < pie->count(); ++i) Add(w, "slice" + std::to_string(i), pie->slices()[i]->label());
    }
  }

  QWidget* window_;
  TTexts& out_;
};

TTexts Texts(QWidget* window) {
  TTexts texts;
  TCollector(window, texts).Window();
  return texts;
}

// The words of a text, each line apart and a rich text's between its tags.
std::vector<std::string> Lines(const QString& sText) {
  QString s = sText;
  if (Qt::mightBeRichText(s)) s.replace(QRegularExpression("<[^>]*>"), "\n");
  std::vector<std::string> lines;
  for (const QString& line : s.split('\n')) {
    const std::string sLine = line.trimmed().toStdString();
    if (HasLetter(sLine)) lines.push_back(sLine);
  }
  return lines;
}

// The names of the forms' roots: each must be met in one of the windows the test opens.
std::set<std::string> FormRoots() {
  std::set<std::string> roots;
  for (const char* sFolder : {"dialogs", "main"})
    for (const auto& entry : fs::recursive_directory_iterator(test::SourceDir() / sFolder))
      if (entry.path().extension() == ".ui") {
        pugi::xml_document doc;
        doc.load_file(entry.path().c_str());
        roots.insert(doc.child("ui").child("widget").attribute("name").value());
      }
  return roots;
}

class EnglishFormsTest : public test::MainWindowTest {
protected:
  // The language file of the program, or its heading alone (no translation at all).
  void UseLanguageFile(bool bLines) {
    const std::string sBytes = test::ReadFileBytes(test::SourceDir() / "resources" / "tarnivo.lng");
    WriteLanguageFile(bLines ? sBytes : sBytes.substr(0, sBytes.find('\n') + 1));
    bool bValid = false;
    if (bModuleStarted_) {
      dm.FLangItems = std::make_unique<TLangItemList>(dir.file("tarnivo.lng"), bValid);
      SetActiveLanguage(dm.FLangItems.get());
    }
  }

  // Every window's texts, the language chosen on the login page before signing in.
  std::map<std::string, TTexts> OpenAll(const std::string& sLanguage, std::set<std::string>& names) {
    std::map<std::string, TTexts> windows;
    ClearConfigValues();
    test::WriteDemoWorkingSet(Now());
    auto frm = Open();
    bModuleStarted_ = true;
    frm->show();
    const int iLanguage = frm->ui->scbLanguage->findText(QString::fromStdString(sLanguage));
    if (iLanguage >= 0) {
      frm->ui->scbLanguage->setCurrentIndex(iLanguage);
      emit frm->ui->scbLanguage->activated(iLanguage);
    }
    SignIn(*frm, "demo", test::kTestPassword);
    frm->resize(1366, 740);
    QApplication::processEvents();
    windows["FrmMain"] = Texts(frm.get());
    // A form's root is met by its name or, renamed by its code, by its class (TFrmGMap "GMAP").
    const auto meet = [&](const QObject* o) {
      names.insert(o->objectName().toStdString());
      const std::string sClass = o->metaObject()->className();
      if (sClass.rfind("tarnivo::T", 0) == 0) names.insert(sClass.substr(10));
    };
    meet(frm.get());
    for (QObject* o : frm->findChildren<QObject*>()) meet(o);
    for (const test::TDialogCase& c : test::AllDialogs()) {
      std::unique_ptr<QWidget> dialog = c.make(dm, dir.str());
      dialog->show();
      QApplication::processEvents();
      windows[c.sName] = Texts(dialog.get());
      meet(dialog.get());
      dialog->hide();
    }
    // The window's planification selector owns the runs the working set points at.
    frm.reset();
    dm.WorkingSet.SetPSSelected(nullptr);
    return windows;
  }

  // The language file read the other way round: its English wordings (and patterns) as the
  // source, so that FindText tells whether a text is the English of one of its lines. It takes the
  // program folder's language file.
  std::unique_ptr<TLangItemList> EnglishWordings() {
    std::string sReverse = "ID\tFrançais\tEnglish\r\n";
    std::istringstream in(test::ReadFileBytes(test::SourceDir() / "resources" / "tarnivo.lng"));
    std::string s;
    std::getline(in, s);
    while (std::getline(in, s)) {
      if (!s.empty() && s.back() == '\r') s.pop_back();
      std::vector<std::string> f;
      std::stringstream line(s);
      for (std::string field; std::getline(line, field, '\t');) f.push_back(field);
      if (f.size() == 3) sReverse += f[0] + "\t" + f[2] + "\t" + f[1] + "\n";
    }
    WriteLanguageFile(sReverse);
    bool bValid = false;
    auto reverse = std::make_unique<TLangItemList>(dir.file("tarnivo.lng"), bValid);
    EXPECT_TRUE(reverse->SetLangIndex(1));
    return reverse;
  }

  // The main window signed in on the demonstration's working set, English chosen on its login page.
  std::unique_ptr<TFrmMain> SignedInEnglish() {
    UseLanguageFile(true);
    ClearConfigValues();
    test::WriteDemoWorkingSet(Now());
    auto frm = Open();
    bModuleStarted_ = true;
    frm->show();
    const int iEnglish = frm->ui->scbLanguage->findText(QStringLiteral("English"));
    EXPECT_GE(iEnglish, 0);
    frm->ui->scbLanguage->setCurrentIndex(iEnglish);
    emit frm->ui->scbLanguage->activated(iEnglish);
    SignIn(*frm, "demo", test::kTestPassword);
    return frm;
  }

  bool bModuleStarted_ = false;
};

TEST_F(EnglishFormsTest, EveryFormSpeaksEnglishAndFrenchIsLeftAsItWas) {
  std::set<std::string> names;
  UseLanguageFile(false);
  const std::map<std::string, TTexts> untranslated = OpenAll("Français", names);
  UseLanguageFile(true);
  const std::map<std::string, TTexts> french = OpenAll("Français", names);
  const std::map<std::string, TTexts> english = OpenAll("English", names);

  // French: every text as the code and the forms write it.
  for (const auto& [sWindow, texts] : untranslated)
    for (const auto& [sPath, sText] : texts) {
      const auto it = french.at(sWindow).find(sPath);
      EXPECT_TRUE(it != french.at(sWindow).end() && it->second == sText)
          << sWindow << " " << sPath << ": \"" << sText.toStdString() << "\" became \""
          << (it == french.at(sWindow).end() ? std::string("(nothing)") : it->second.toStdString()) << "\"";
    }

  // English: each line the user reads is the English of a line of the language file.
  std::unique_ptr<TLangItemList> english_wordings = EnglishWordings();
  const TLangItemList& reverse = *english_wordings;
  // What the demonstration's data and the program's names put in the windows, English or not.
  const std::set<std::string> kData = {"Français",
                                       "English",
                                       "Fourgon Nord",
                                       "Fourgon Est",
                                       "Camion Sud",
                                       "T1",
                                       "Paris Nord",
                                       "Paris Sud",
                                       "Tournées de démonstration",
                                       "Welcome Utilisateur de démonstration"};
  // A measure: a number and its unit; a label and its value ("Driving 06:33").
  const QRegularExpression kMeasure(R"(^[0-9.,:]+ ?(km|h|min)$)");
  const QRegularExpression kValue(R"( [0-9.,:%]+$)");
  const auto isEnglish = [&](const std::string& sLine) {
    const QString sText = QString::fromStdString(sLine);
    return reverse.FindText(sLine) || kData.count(sLine) || kMeasure.match(sText).hasMatch() ||
           reverse.FindText(QString(sText).remove(kValue).toStdString());
  };
  std::string sReport;
  for (const auto& [sWindow, texts] : english)
    for (const auto& [sPath, sText] : texts)
      for (const std::string& sLine : Lines(sText))
        if (!isEnglish(sLine)) sReport += "  " + sWindow + " " + sPath + ": " + sLine + "\n";
  EXPECT_TRUE(sReport.empty()) << "Texts left French in English (each needs its line in resources/tarnivo.lng):\n"
                               << sReport;

  // Every form of the tree is met: a new dialog gets its case above.
  for (const std::string& sRoot : FormRoots()) EXPECT_TRUE(names.count(sRoot)) << sRoot << " is never opened";
}

// The file dialogs are Qt's, which no translation walks: the formats they offer are named in the
// chosen language by the code, and the export still writes the format whose filter was chosen.
TEST_F(EnglishFormsTest, TheFileDialogsNameTheirFormatsInEnglish) {
  auto frm = SignedInEnglish();

  std::map<std::string, QStringList> offered;  // dialog -> its filters
  const auto capture = [&](const std::string& sDialog, const QString& sChoose = {}) {
    test::OnNextModal([&offered, sDialog, sChoose](QWidget* w) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      if (!dialog) return w->close(), void();
      offered[sDialog] = dialog->nameFilters();
      for (const QString& f : dialog->nameFilters())
        if (!sChoose.isEmpty() && f.endsWith(sChoose)) dialog->selectNameFilter(f);
      if (sChoose.isEmpty()) return dialog->reject();
      dialog->selectFile(QStringLiteral("tours"));
      // accept() is protected: the dialog's own "Save" is clicked, as the user does.
      QMetaObject::invokeMethod(dialog, "accept");
    });
  };
  capture("export of the planification", QStringLiteral("(*.kml)"));
  std::string sFile = "Tournees";
  TExportKind kind = ekCsv;
  ASSERT_TRUE(test::ExchangeOf(*frm).SaveDialog(dir.str(), sFile, kind));
  EXPECT_EQ(kind, ekKml);
  TMainLists& lists = *test::ViewsOf(*frm).Lists;
  capture("import of clients");
  QTest::mouseClick(lists.uiClient->btnClientImport, Qt::LeftButton);
  capture("export of clients");
  QTest::mouseClick(lists.uiClient->btnClientExport, Qt::LeftButton);
  {
    TFrmImportPlanif import(dm, test::NoImportSteps());
    capture("import of a planification");
    EXPECT_FALSE(import.OpenDialog(sFile));
  }
  {
    TFrmRoadBook roadbook(dm);
    capture("export of a roadbook");
    EXPECT_EQ(roadbook.AskExportFile(), "");
  }
  ASSERT_EQ(offered.size(), 5u);

  const std::unique_ptr<TLangItemList> reverse = EnglishWordings();
  for (const auto& [sDialog, filters] : offered) {
    EXPECT_FALSE(filters.isEmpty()) << sDialog;
    for (const QString& f : filters) {
      const std::string sName = f.left(f.lastIndexOf(QStringLiteral(" ("))).toStdString();
      EXPECT_TRUE(reverse->FindText(sName)) << sDialog << ": \"" << f.toStdString() << "\" is no English wording";
    }
  }
  frm.reset();
  dm.WorkingSet.SetPSSelected(nullptr);
}

// Texts the code sets once its window shows: the map page's point-of-interest button after each
// click, the on-board synchronisation's toggle, the import window's reading of the file chosen, the
// scheduler import's default name.
TEST_F(EnglishFormsTest, TheTextsSetAfterAClickAreEnglish) {
  auto frm = SignedInEnglish();
  TMainMap& map = test::MapPageOf(*frm);
  QTest::mouseClick(map.ui->btManagePOI, Qt::LeftButton);
  EXPECT_EQ(map.ui->btManagePOI->text(), QStringLiteral("Cancel POI creation"));
  QTest::mouseClick(map.ui->btManagePOI, Qt::LeftButton);
  EXPECT_EQ(map.ui->btManagePOI->text(), QStringLiteral("Create a point of interest"));
  TMainMissions& missions = test::MissionsOf(*frm);
  QTest::mouseClick(missions.btnEnableSynchroIE, Qt::LeftButton);
  ASSERT_TRUE(missions.tiSynchroIE->isActive());
  EXPECT_EQ(missions.btnEnableSynchroIE->text(), QStringLiteral("Turn on-board sync off"));
  QTest::mouseClick(missions.btnEnableSynchroIE, Qt::LeftButton);
  EXPECT_EQ(missions.btnEnableSynchroIE->text(), QStringLiteral("Turn on-board sync on"));
  {
    TFrmImportPlanif import(dm, DataModuleImportSteps(dm));
    import.show();
    // The two example links, rich texts of the form.
    EXPECT_EQ(import.ui->AdvSmoothLabel5->text(), QStringLiteral("<a href=\"#\">Sample resource file</a>"));
    EXPECT_EQ(import.ui->AdvSmoothLabel7->text(), QStringLiteral("<a href=\"#\">Sample stop file</a>"));
    import.OpenDialog = [](std::string & sFile) {
      sFile = (test::SourceDir() / "resources" / "Exemples" / "exemple_etapes.CSV").string();
    return true;
  };
  QTest::mouseClick(import.ui->btOpenSteps, Qt::LeftButton);
  EXPECT_EQ(import.ui->labSepStep->text(), QStringLiteral("semicolon"));
  EXPECT_EQ(import.ui->labControlStep->text(), QStringLiteral("File syntax OK"));
}
{
  TFrmImportScheduler scheduler(dm, dir.file("OrvaneScheduler.ini"));
  EXPECT_EQ(scheduler.ui->edPlanifName->text(), QStringLiteral("New_planning"));
}
frm.reset();
dm.WorkingSet.SetPSSelected(nullptr);
}  // namespace

}  // namespace tarnivo
}  // namespace tarnivo
