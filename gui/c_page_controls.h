#pragma once
// Buttons that the main window's command sets add to the pages of its form.
#include <functional>
#include <initializer_list>
#include <vector>

class QBoxLayout;
class QObject;
class QPushButton;
class QWidget;

namespace tarnivo {

QPushButton* NewButton(QWidget* parent, const char* sName, const char* sCaption);
// Puts the widgets at the front of the page's one button row, just below its title; the first
// call makes the row. Each command set adds its own buttons, and the later ones come first, as
// they did when each set had a row of its own above the earlier ones.
void InsertButtonRow(QBoxLayout* layout, std::initializer_list<QWidget*> widgets);
void InsertButtonRow(QBoxLayout* layout, const std::vector<QPushButton*>& buttons);

// One button of a command set's table for a page: where the set keeps it, its object name, its
// caption and what a click runs (already wrapped: Command, ExclusiveCommand or Guarded).
struct TPageButton {
  QPushButton** button;
  const char* sName;
  const char* sCaption;
  std::function<void()> command;
};
// Makes the table's buttons on parent, in its order, each click running its command within
// context (the connection ends with it).
std::vector<QPushButton*> NewButtons(QWidget* parent, QObject* context, std::initializer_list<TPageButton> table);
// The table's buttons made and put at the front of the page's button row.
void AddButtonRow(QBoxLayout* layout, QWidget* parent, QObject* context, std::initializer_list<TPageButton> table);

}  // namespace tarnivo
