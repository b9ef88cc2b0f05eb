#pragma once
// Buttons that the main window's command sets add to the pages of its form.
#include <initializer_list>

class QBoxLayout;
class QPushButton;
class QWidget;

namespace tarnivo {

QPushButton* NewButton(QWidget* parent, const char* sName, const char* sCaption);
// Puts the widgets at the front of the page's one button row, just below its title; the first
// call makes the row. Each command set adds its own buttons, and the later ones come first, as
// they did when each set had a row of its own above the earlier ones.
void InsertButtonRow(QBoxLayout* layout, std::initializer_list<QWidget*> widgets);

}  // namespace tarnivo
