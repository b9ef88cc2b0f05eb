/*
 * Makes push buttons and keeps them in one horizontal row near the top of a page's box layout.
 * AddButtonRow builds the buttons from a table and hands them to InsertButtonRow; ButtonRow then
 * finds the row by its place and object name, or makes it.
 */
#include "gui/c_page_controls.h"

#include <QBoxLayout>
#include <QPushButton>

namespace tarnivo {

namespace {

constexpr const char* kButtonRowName = "layButtonRow";

QHBoxLayout* ButtonRow(QBoxLayout* layout) {
  const int iIndex = layout->count() > 0 ? 1 : 0;
  if (QLayoutItem* item = layout->itemAt(iIndex))
    if (auto* row = qobject_cast<QHBoxLayout*>(item->layout()); row && row->objectName() == kButtonRowName) return row;
  auto* row = new QHBoxLayout;
  row->setObjectName(kButtonRowName);
  // The stretch stays behind the widgets, which are inserted before it, and takes the spare width.
  row->addStretch(1);
  layout->insertLayout(iIndex, row);
  return row;
}

// The widgets at the front of the row, in their order.
template <class Widgets>
void InsertAtFront(QBoxLayout* layout, const Widgets& widgets) {
  QHBoxLayout* row = ButtonRow(layout);
  int i = 0;
  // The rising index keeps the given order: A and B put before an existing C give A, B, C.
  for (QWidget* w : widgets) row->insertWidget(i++, w);
}

}  // namespace

QPushButton* NewButton(QWidget* parent, const char* sName, const char* sCaption) {
  auto* b = new QPushButton(QString::fromUtf8(sCaption), parent);
  b->setObjectName(QString::fromLatin1(sName));
  return b;
}

void InsertButtonRow(QBoxLayout* layout, std::initializer_list<QWidget*> widgets) { InsertAtFront(layout, widgets); }

void InsertButtonRow(QBoxLayout* layout, const std::vector<QPushButton*>& buttons) { InsertAtFront(layout, buttons); }

std::vector<QPushButton*> NewButtons(QWidget* parent, QObject* context, std::initializer_list<TPageButton> table) {
  std::vector<QPushButton*> buttons;
  buttons.reserve(table.size());
  for (const TPageButton& entry : table) {
    QPushButton* b = NewButton(parent, entry.sName, entry.sCaption);
    // An entry with a null button pointer still gets its button, which is then reached through the
    // returned vector.
    if (entry.button) *entry.button = b;
    QObject::connect(b, &QPushButton::clicked, context, entry.command);
    buttons.push_back(b);
  }
  return buttons;
}

void AddButtonRow(QBoxLayout* layout, QWidget* parent, QObject* context, std::initializer_list<TPageButton> table) {
  InsertButtonRow(layout, NewButtons(parent, context, table));
}

}  // namespace tarnivo
