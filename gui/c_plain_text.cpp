/*
 * Prepares texts so that Qt shows their markup characters literally, in tool tips and labels.
 */
#include "gui/c_plain_text.h"

#include <QLabel>
#include <QTextDocument>

namespace tarnivo {

QString PlainToolTip(const QString& sText) {
  if (sText.isEmpty()) return sText;
  QString sLines = sText;
  // The pair is replaced first: turning each \r into \n beforehand would make two breaks of one
  // \r\n.
  sLines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return Qt::convertFromPlainText(sLines, Qt::WhiteSpaceNormal);
}

QString PlainToolTip(const std::string& sText) { return PlainToolTip(QString::fromStdString(sText)); }

void SetPlainText(QLabel* label, const QString& sText) {
  label->setTextFormat(Qt::PlainText);
  label->setText(sText);
}

void SetPlainText(QLabel* label, const std::string& sText) { SetPlainText(label, QString::fromStdString(sText)); }

}  // namespace tarnivo
