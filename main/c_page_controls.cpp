/*
 * Creates named push buttons and lays them out in a row, packed to the left by a trailing stretch.
 */
#include "main/c_page_controls.h"

#include <QBoxLayout>
#include <QPushButton>

namespace tarnivo {

QPushButton* NewButton(QWidget* parent, const char* sName, const char* sCaption) {
  auto* b = new QPushButton(QString::fromUtf8(sCaption), parent);
  b->setObjectName(QString::fromLatin1(sName));
  return b;
}

void InsertButtonRow(QBoxLayout* layout, std::initializer_list<QPushButton*> buttons) {
  auto* row = new QHBoxLayout;
  for (QPushButton* b : buttons) row->addWidget(b);
  row->addStretch(1);
  // Index 1 is just after the layout's first item; a second row inserted later lands above the
  // earlier one.
  layout->insertLayout(layout->count() > 0 ? 1 : 0, row);
}

}  // namespace tarnivo
