#include "gui/c_translate.h"

#include <exception>

#include <QAbstractButton>
#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>

#include "Commun/u_MultiLangue.h"

namespace tarnivo {

namespace {

class TTranslator {
public:
  TTranslator(const TLangItemList& table, std::string sParent) : table_(table), sParent_(std::move(sParent)) {}

  QString T(const std::string& sKey, const QString& sCurrent) const {
    return QString::fromStdString(table_.GetItemLabelById(sKey, sCurrent.toStdString()));
  }
  std::string Key(const QObject* o) const { return sParent_ + "." + o->objectName().toStdString(); }

  void Menu(const QList<QAction*>& actions) const {
    for (QAction* a : actions) {
      QString sName = a->objectName();
      if (sName.isEmpty() && a->menu()) sName = a->menu()->objectName();
      if (sName.isEmpty() || a->isSeparator()) continue;
      a->setText(T(sParent_ + "." + sName.toStdString(), a->text()));
    }
  }

  void Children(QWidget* parent) const {
    for (QObject* child : parent->children()) {
      auto* w = qobject_cast<QWidget*>(child);
      if (!w || w->isWindow()) continue;
      try {
        Control(w);
      } catch (const std::exception&) {
        // One control that fails keeps its texts; the others are still translated.
      }
    }
  }

  void Control(QWidget* w) const {
    const bool bNamed = !w->objectName().isEmpty();
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (bNamed) label->setText(T(Key(w), label->text()));
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      if (!bNamed) return;
      button->setText(T(Key(w), button->text()));
      button->setToolTip(T(Key(w) + ".HINT", button->toolTip()));
    } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
      for (int i = 0; i < tabs->count(); ++i) {
        QWidget* page = tabs->widget(i);
        Children(page);
        if (page->objectName().isEmpty()) continue;
        tabs->setTabText(i, T(Key(page), tabs->tabText(i)));
        tabs->setTabToolTip(i, T(Key(page) + ".HINT", tabs->tabToolTip(i)));
      }
      if (bNamed) tabs->setToolTip(T(Key(w) + ".HINT", tabs->toolTip()));
    } else if (auto* stack = qobject_cast<QStackedWidget*>(w)) {
      for (int i = 0; i < stack->count(); ++i) Children(stack->widget(i));
    } else if (IsPanel(w)) {
      Children(w);
    }
  }

  static bool IsPanel(const QWidget* w) {
    const QMetaObject* m = w->metaObject();
    return m == &QWidget::staticMetaObject || m == &QFrame::staticMetaObject || m == &QSplitter::staticMetaObject;
  }

private:
  const TLangItemList& table_;
  std::string sParent_;
};

}  // namespace

void UpdateLanguage(const TLangItemList* table, const std::string& ParentName, QWidget* Sender) {
  if (!table || !Sender) return;
  const TTranslator tr(*table, ParentName);
  if (Sender->isWindow()) {
    Sender->setWindowTitle(tr.T(Sender->objectName().toStdString() + ".CAPTION", Sender->windowTitle()));
    if (auto* window = qobject_cast<QMainWindow*>(Sender))
      if (auto* bar = qobject_cast<QMenuBar*>(window->menuWidget())) tr.Menu(bar->actions());
  }
  for (QMenu* popup : Sender->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) tr.Menu(popup->actions());
  tr.Children(Sender);
}

}  // namespace tarnivo
