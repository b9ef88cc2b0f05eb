#pragma once
// Buttons that the main window's command sets add to the pages of its form.
#include <initializer_list>

class QBoxLayout;
class QPushButton;
class QWidget;

namespace tarnivo {

QPushButton* NewButton(QWidget* parent, const char* sName, const char* sCaption);
// A row of buttons put into a page's layout just below its title.
void InsertButtonRow(QBoxLayout* layout, std::initializer_list<QPushButton*> buttons);

}  // namespace tarnivo
