#pragma once
// A text from a user, a file or a server shown as the text it is: Qt takes a tool tip or a label
// that looks like markup ("<h1>", "<font>") for rich text, draws it so and loses its line breaks.
#include <string>

#include <QString>

class QLabel;

namespace tarnivo {

// The text for a tool tip: escaped inside the program's own markup, its line breaks kept.
QString PlainToolTip(const QString& sText);
QString PlainToolTip(const std::string& sText);
// The label shows the text as plain text, whatever it holds.
void SetPlainText(QLabel* label, const QString& sText);
void SetPlainText(QLabel* label, const std::string& sText);

}  // namespace tarnivo
