/*
 * Checks the button rows built from tables of pointer, object name, caption and handler. The first
 * test puts two tables on one page, reads the row back through the layout and clicks its buttons.
 * The second ties a handler to a context object and destroys that object between two clicks.
 */
#include "gui/c_page_controls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarnivo {
namespace {

// A page with its title; the button row goes below it.
struct TPage {
  TPage() : layout(new QVBoxLayout(&widget)) { layout->addWidget(new QLabel(QStringLiteral("Titre"), &widget)); }
  // Object name and caption of each widget of the row, the stretch left out.
  std::vector<std::string> Row() const {
    std::vector<std::string> row;
    // Item 0 is the title label, so the button row is item 1; it exists only after a first
    // AddButtonRow, and calling this earlier would dereference null.
    const QLayout* r = layout->itemAt(1)->layout();
    for (int i = 0; i < r->count(); ++i)
      if (const auto* b = qobject_cast<const QPushButton*>(r->itemAt(i)->widget()))
        row.push_back(b->objectName().toStdString() + "=" + b->text().toStdString());
    return row;
  }
  QWidget widget;
  QVBoxLayout* layout;
};

TEST(PageButtonRow, EachTableKeepsItsOrderAndALaterTableComesFirst) {
  TPage page;
  QObject context;
  std::vector<std::string> ran;
  QPushButton *a = nullptr, *b = nullptr, *c = nullptr;
  AddButtonRow(page.layout, &page.widget, &context,
               {{&a, "btA", "Créer", [&] { ran.push_back("A"); }}, {&b, "btB", "Editer", [&] { ran.push_back("B"); }}});
  // This call joins the row made above, in front of its buttons, and does not start another one
  // below.
  AddButtonRow(page.layout, &page.widget, &context, {{&c, "btC", "Envoyer", [&] { ran.push_back("C"); }}});

  EXPECT_EQ(page.Row(), (std::vector<std::string>{"btC=Envoyer", "btA=Créer", "btB=Editer"}));
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->parentWidget(), &page.widget);
  b->click();
  c->click();
  EXPECT_EQ(ran, (std::vector<std::string>{"B", "C"}));
}

TEST(PageButtonRow, AClickRunsNothingOnceItsContextIsGone) {
  TPage page;
  auto context = std::make_unique<QObject>();
  int iRuns = 0;
  const std::vector<QPushButton*> buttons =
      NewButtons(&page.widget, context.get(), {{nullptr, "btA", "A", [&] { ++iRuns; }}});
  ASSERT_EQ(buttons.size(), 1u);
  buttons[0]->click();
  // The button outlives the context and can still be clicked, but its handler no longer runs, so
  // the count stays at 1.
  context.reset();
  buttons[0]->click();
  EXPECT_EQ(iRuns, 1);
}

}  // namespace
}  // namespace tarnivo
