// A text from a user, a file or a server reads as the text it is wherever a window shows it:
// never drawn as markup, its line breaks kept.
#include "gui/c_plain_text.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>

#include "gui/c_form_binding.h"
#include "gui_support.h"
#include "lists/c_list_model.h"
#include "main/c_time_line.h"

namespace tarnivo {
namespace {

const std::string kTexts[] = {
    "<h1>BIG</h1><font color=red>RED</font>",
    "Dupont & Fils <contact@dupont.fr>",
    "Livrer avant 9h\nsonner deux fois",
    "<b>quai 2</b>\r\n<i>porte B</i>",
    "plain",
};

// What Qt shows of the text: the text itself, line breaks as "\n".
QString Expected(const std::string& s) {
  return QString::fromStdString(s).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

TEST(PlainText, ToolTipsAndLabelsShowTheTextAsItIs) {
  QLabel label;
  for (const std::string& s : kTexts) {
    SCOPED_TRACE(s);
    EXPECT_EQ(test::ShownText(PlainToolTip(Expected(s))), Expected(s));
    SetPlainText(&label, s);
    EXPECT_EQ(test::ShownText(label.text(), label.textFormat() == Qt::PlainText), QString::fromStdString(s));
  }
  EXPECT_EQ(PlainToolTip(std::string()), QString());  // no tip at all
}

TEST(PlainText, TheTimeLinesHintIsShownAsItIs) {
  TTimeLineView view;
  view.resize(600, 96);
  view.show();
  for (const std::string& s : kTexts) {
    SCOPED_TRACE(s);
    TTimeLine line;
    line.InitTimeLine(0, 1);
    line.AddTimeLineSection("Etape", s, 0.25, 0.75);
    view.SetTimeLine(line);
    QPoint pos;
    for (int x = 0; x < view.width() && pos.isNull(); x += 4)
      for (int y = 0; y < view.height(); y += 4)
        if (!view.HintAt({x, y}).empty()) {
          pos = {x, y};
          break;
        }
    ASSERT_FALSE(pos.isNull());
    QHelpEvent help(QEvent::ToolTip, pos, view.mapToGlobal(pos));
    QCoreApplication::sendEvent(&view, &help);
    EXPECT_EQ(test::ShownText(QToolTip::text()), Expected(s));
    QToolTip::hideText();
  }
}

TEST(PlainText, AListsToolTipAndABoundLabelShowTheTextAsItIs) {
  static const TListColumns kColumns = {{"Nom", TCompareKind::ckText, true}};
  TListModel model(kColumns, NoImageIcon);
  QLabel label;
  for (const std::string& s : kTexts) {
    SCOPED_TRACE(s);
    model.SetRows({TListRow{.iId = 1, .aCells = {s}, .aKeys = {}, .sKey = {}}});
    EXPECT_EQ(test::ShownText(model.index(0, 0).data(Qt::ToolTipRole).toString()), Expected(s));
    TFormBinding binding;
    binding.Text(&label, s);
    binding.ToWidgets();
    EXPECT_EQ(test::ShownText(label.text(), label.textFormat() == Qt::PlainText), QString::fromStdString(s));
  }
}

}  // namespace
}  // namespace tarnivo
