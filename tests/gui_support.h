#pragma once
// Helpers of the window tests.
#include <functional>
#include <string>

class QAbstractItemView;
class QString;
class QWidget;

namespace tarnivo::test {

// Saves what the widget shows (its grab()) as <folder>/<sName>.png and answers the file's path;
// the folder is $TARNIVO_GRAB_DIR, else "grabs" in the tests' working folder. Open the picture
// to look at a window as a person sees it.
std::string SaveGrab(QWidget* widget, const std::string& sName);

// Runs the event loop until bDone answers true or iTimeoutMs passed; answers bDone's last answer.
bool WaitUntil(const std::function<bool()>& bDone, int iTimeoutMs = 5000);

// Runs onModal on the next modal window (a message box, a dialog) as soon as it is shown, once;
// a window that exec() would otherwise hold open forever in a test.
void OnNextModal(std::function<void(QWidget*)> onModal, int iTimeoutMs = 5000);

// What a list view shows: its rows, a cell's text, whether a row is selected; and a row added
// to its selection as a click with Ctrl would.
// The text a person reads of a tool tip or a label's text, as Qt draws it: read as rich text when
// Qt takes it for such (a label in plain text format never is), its line breaks as "\n".
QString ShownText(const QString& sText, bool bPlainFormat = false);

int RowCount(const QAbstractItemView* view);
QString CellText(const QAbstractItemView* view, int iRow, int iColumn);
bool IsRowSelected(const QAbstractItemView* view, int iRow);
void SelectRow(QAbstractItemView* view, int iRow);

}  // namespace tarnivo::test
