/*
 * Replaces the French texts of a window, its menus and its controls by those of a language table.
 * The event filter reacts when a program window shows and calls UpdateLanguage, which makes a
 * TTranslator for that one pass; it walks the actions and child widgets and sends their texts
 * through Text. Text keeps the French source and the shown result as a dynamic property of a
 * QObject, so a pass can be repeated, even with another table, without translating a translation.
 * The last two functions build translated file dialog filters.
 */
#include "gui/c_translate.h"

#include <exception>

#include <QAbstractButton>
#include <QAction>
#include <QChartView>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabWidget>
#include <QTextDocument>  // Qt::mightBeRichText
#include <QTreeWidget>

#include "Commun/u_MultiLangue.h"

namespace tarnivo {

namespace {

// The dynamic property that keeps a translated text's French source and what was shown.
constexpr const char* kSourcePrefix = "tarnivoFrench.";

class TTranslator {
public:
  TTranslator(const TLangItemList& table, std::string sParent) : table_(table), sParent_(std::move(sParent)) {}

  // The text to show in place of sCurrent: the line of sKey when there is one, else the French
  // source translated by its wording. o keeps the source under sRole for the next call.
  QString Text(QObject* o, const QString& sRole, const QString& sCurrent, const std::string& sKey = {}) const {
    const QByteArray sProperty = (kSourcePrefix + sRole).toUtf8();
    const QStringList kept = o->property(sProperty.constData()).toStringList();
    // The kept source counts only while the control still shows the kept result. With {"Fermer",
    // "Close"} kept and "Close" shown, the source is "Fermer"; if the program has since set
    // "Ouvrir", that becomes the new source.
    const QString sSource = kept.size() == 2 && kept[1] == sCurrent ? kept[0] : sCurrent;
    // A key's line serves the control whose French it holds: two controls of one name in a
    // window's pages ("cbLegend") share a key, and the other keeps its own text.
    const TLangItem* item = sKey.empty() ? nullptr : table_.FindItem(sKey);
    // For " Nom " the words are "Nom": they are compared with the line's French, then replaced at
    // index 1 over 3 characters.
    const QString sWords = sSource.trimmed();
    if (item && item->sFrench != sWords.toStdString()) item = nullptr;
    // The line's text takes the place of the words, the blanks around them staying.
    QString sResult =
        item ? QString(sSource).replace(sSource.indexOf(sWords), sWords.size(), QString::fromStdString(item->sLabel))
             : Words(sSource);
    // A text that was never changed leaves no property. Once there is one it is written on every
    // call, so that its second entry matches what is shown.
    if (sResult != sSource || !kept.isEmpty()) o->setProperty(sProperty.constData(), QStringList{sSource, sResult});
    return sResult;
  }

  // An object without a name gives an empty key, and Text then goes by the wording alone. With a
  // suffix the key reads like "FrmMain.cbLegend.HINT".
  std::string Key(const QObject* o, const char* sSuffix = "") const {
    return o->objectName().isEmpty() ? std::string() : sParent_ + "." + o->objectName().toStdString() + sSuffix;
  }

  void Actions(const QList<QAction*>& actions) const {
    for (QAction* a : actions) {
      if (a->isSeparator()) continue;
      QString sName = a->objectName();
      // An unnamed action that opens a submenu takes that menu's name for its key.
      if (sName.isEmpty() && a->menu()) sName = a->menu()->objectName();
      const std::string sKey = sName.isEmpty() ? std::string() : sParent_ + "." + sName.toStdString();
      a->setText(Text(a, QStringLiteral("text"), a->text(), sKey));
      if (QMenu* sub = a->menu()) Actions(sub->actions());
    }
  }

  void Children(QWidget* parent) const {
    for (QObject* child : parent->children()) {
      auto* w = qobject_cast<QWidget*>(child);
      // A child that is a window of its own is left out with all it contains; it gets its own pass
      // when it shows.
      if (!w || w->isWindow()) continue;
      try {
        Control(w);
      } catch (const std::exception&) {
        // One control that fails keeps its texts; the others are still translated.
      }
      // Outside the try block, so the children of a control that failed are still visited.
      Children(w);
    }
  }

  // Labels, buttons, group boxes and tabs look for a line by key first; the other kinds pass no
  // key and go by wording. The tool tip at the end is handled for a widget of any class.
  void Control(QWidget* w) const {
    const std::string sKey = Key(w);
    const QString kText = QStringLiteral("text");
    if (auto* label = qobject_cast<QLabel*>(w)) {
      label->setText(Text(label, kText, label->text(), sKey));
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      button->setText(Text(button, kText, button->text(), sKey));
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      group->setTitle(Text(group, kText, group->title(), sKey));
    } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
      for (int i = 0; i < tabs->count(); ++i) {
        QWidget* page = tabs->widget(i);
        // The source is kept on the page, not on the tab widget, so it follows the page when the
        // tabs change order.
        tabs->setTabText(i, Text(page, QStringLiteral("tab"), tabs->tabText(i), Key(page)));
        tabs->setTabToolTip(i, Text(page, QStringLiteral("tabHint"), tabs->tabToolTip(i), Key(page, ".HINT")));
      }
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      // Combo items are not QObjects, so their sources are kept on the combo, one property per
      // index.
      for (int i = 0; i < combo->count(); ++i)
        combo->setItemText(i, Text(combo, QStringLiteral("item%1").arg(i), combo->itemText(i)));
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      // Only the placeholder is translated; the edit's text is left alone, as it may be the user's
      // input.
      edit->setPlaceholderText(Text(edit, QStringLiteral("placeholder"), edit->placeholderText()));
    } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
      SpinTexts(spin);
    } else if (auto* dspin = qobject_cast<QDoubleSpinBox*>(w)) {
      SpinTexts(dspin);
    } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
      TreeItem(tree, tree->headerItem(), QStringLiteral("header"));
      for (int i = 0; i < tree->topLevelItemCount(); ++i)
        TreeItem(tree, tree->topLevelItem(i), QStringLiteral("item%1").arg(i));
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
      for (int i = 0; i < list->count(); ++i)
        list->item(i)->setText(Text(list, QStringLiteral("item%1").arg(i), list->item(i)->text()));
    } else if (auto* chart = qobject_cast<QChartView*>(w)) {
      chart->chart()->setTitle(Text(chart, QStringLiteral("chart"), chart->chart()->title()));
    } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
      for (int i = 0; i < table->columnCount(); ++i)
        if (QTableWidgetItem* item = table->horizontalHeaderItem(i))
          item->setText(Text(table, QStringLiteral("header%1").arg(i), item->text()));
    }
    w->setToolTip(Text(w, QStringLiteral("hint"), w->toolTip(), Key(w, ".HINT")));
  }

  // The texts around a spin box's value (QSpinBox and QDoubleSpinBox have them apart).
  template <class Spin>
  void SpinTexts(Spin* spin) const {
    spin->setPrefix(Text(spin, QStringLiteral("prefix"), spin->prefix()));
    spin->setSuffix(Text(spin, QStringLiteral("suffix"), spin->suffix()));
    spin->setSpecialValueText(Text(spin, QStringLiteral("special"), spin->specialValueText()));
  }

  // The path makes a separate property for each cell, all kept on the tree: "item2/0:1" is column
  // 1 of the first child of the third top-level item.
  void TreeItem(QTreeWidget* tree, QTreeWidgetItem* item, const QString& sPath) const {
    for (int c = 0; c < item->columnCount(); ++c)
      item->setText(c, Text(tree, sPath + QStringLiteral(":%1").arg(c), item->text(c)));
    for (int i = 0; i < item->childCount(); ++i) TreeItem(tree, item->child(i), sPath + QStringLiteral("/%1").arg(i));
  }

  // A plain text by its French wording; the words of a rich text between its tags.
  QString Words(const QString& s) const {
    if (s.isEmpty()) return s;
    if (!Qt::mightBeRichText(s)) return QString::fromStdString(table_.TranslateText(s.toStdString()));
    QString sResult;
    qsizetype i = 0;
    // Tags are copied as they are and each run between them is looked up by itself: "<b>Nom</b> :
    // x" gives lookups of "Nom" and " : x". Both branches move i forward, so the loop ends.
    while (i < s.size()) {
      if (s[i] == '<') {
        qsizetype j = s.indexOf('>', i);
        // A tag that is never closed takes the rest of the text, untranslated.
        if (j < 0) j = s.size() - 1;
        sResult += s.mid(i, j - i + 1);
        i = j + 1;
      } else {
        qsizetype j = s.indexOf('<', i);
        if (j < 0) j = s.size();
        sResult += QString::fromStdString(table_.TranslateText(s.mid(i, j - i).toStdString()));
        i = j;
      }
    }
    return sResult;
  }

private:
  // Held by reference: the table must outlive the translator, which UpdateLanguage ensures by
  // keeping it local to one call.
  const TLangItemList& table_;
  std::string sParent_;
};

// A window of the program's own, or a plain dialog or menu it builds; not Qt's own windows.
bool IsProgramWindow(const QWidget* w) {
  // The casts also refuse classes derived from these dialogs, which the name test below could let
  // through.
  if (qobject_cast<const QMessageBox*>(w) || qobject_cast<const QFileDialog*>(w) ||
      qobject_cast<const QColorDialog*>(w) || qobject_cast<const QFontDialog*>(w))
    return false;
  // A subclass without Q_OBJECT reports the name of its nearest base that has it, so such a dialog
  // counts as "QDialog".
  const QString sClass = QString::fromLatin1(w->metaObject()->className());
  return sClass.startsWith(QLatin1String("tarnivo::")) || sClass == QLatin1String("QDialog") ||
         sClass == QLatin1String("QInputDialog") || sClass == QLatin1String("QMenu") ||
         sClass == QLatin1String("QWidget") || sClass == QLatin1String("QMainWindow");
}

}  // namespace

void UpdateLanguage(const TLangItemList* table, const std::string& ParentName, QWidget* Sender) {
  if (!table || !Sender) return;
  const TTranslator tr(*table, ParentName);
  // The caption's key uses the window's own name, not ParentName: for a pop-up menu the two
  // differ.
  if (Sender->isWindow())
    Sender->setWindowTitle(tr.Text(Sender, QStringLiteral("caption"), Sender->windowTitle(),
                                   Sender->objectName().toStdString() + ".CAPTION"));
  // menuWidget() is used because menuBar() would create an empty bar in a window that has none.
  if (auto* window = qobject_cast<QMainWindow*>(Sender))
    if (auto* bar = qobject_cast<QMenuBar*>(window->menuWidget())) tr.Actions(bar->actions());
  if (auto* menu = qobject_cast<QMenu*>(Sender)) tr.Actions(menu->actions());
  // A submenu may be reached both here and through its parent entry; the second visit starts from
  // the same kept source and gives the same text.
  for (QMenu* popup : Sender->findChildren<QMenu*>()) tr.Actions(popup->actions());
  tr.Children(Sender);
}

bool TWindowTranslator::eventFilter(QObject* watched, QEvent* event) {
  // The widget test makes the cast below valid, as other objects can receive Show events too. The
  // filter runs before the window handles the event.
  if (event->type() == QEvent::Show && watched->isWidgetType()) {
    auto* w = static_cast<QWidget*>(watched);
    if (w->isWindow() && IsProgramWindow(w)) {
      // A pop-up menu speaks for the window it belongs to ("FrmMain.pitmTicketSend").
      const QWidget* owner = qobject_cast<QMenu*>(w) && w->parentWidget() ? w->parentWidget()->window() : w;
      UpdateLanguage(ActiveLanguage(), owner->objectName().toStdString(), w);
    }
  }
  return QObject::eventFilter(watched, event);
}

QString FileFilter(const std::string& sDescription, const std::string& sPatterns) {
  // Only the description is translated; the patterns in brackets are what Qt's file dialog reads,
  // as in "Fichiers CSV (*.CSV *.csv)".
  return QString::fromStdString(TranslateText(sDescription) + " (" + sPatterns + ")");
}

QString ImportFileFilters() {
  // Two semicolons are Qt's separator between filters.
  return FileFilter("Fichiers CSV", "*.CSV *.csv") + QStringLiteral(";;") + FileFilter("Fichiers Texte", "*.TXT *.txt");
}

}  // namespace tarnivo
