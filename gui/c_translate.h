#pragma once
// Translation of a window or frame from the language table. A text is looked up by the design's
// component names first: a control's key is "<ParentName>.<objectName>" however deep it lies,
// its tool tip's key that and ".HINT", the window's title "<objectName>.CAPTION", a menu item's
// "<ParentName>.<action name>"; a key's line serves only a control whose text is that line's
// French. A text without such a line is looked up by its French wording
// (TLangItemList::TranslateText); a text found by neither keeps its value.
//
// Visited: every control of the window, in child order, group boxes, tab pages, stacked pages and
// scroll areas included (other windows are not): labels (rich text word by word), buttons, check
// boxes and radio buttons, group box titles, tab texts and tool tips, every control's tool tip,
// combo and list items, tree widgets' items and headers, edits' placeholders, spin boxes'
// prefixes, suffixes and special texts, charts' titles, and the items of the menu bar and of the
// window's pop-up menus at every level. The lists' headers follow the active language themselves
// (TListModel).
//
// Each translated text keeps its French source beside it, so that a later call, in any language,
// starts again from the French; a text the code set since is taken as the new source.
#include <string>

#include <QObject>
#include <QString>

class QWidget;

namespace tarnivo {

class TLangItemList;

// Nothing happens without a table (table null). An error on one control skips only that control.
void UpdateLanguage(const TLangItemList* table, const std::string& ParentName, QWidget* Sender);

// Translates each of the program's windows as it shows (the dialogs, the map window, the pop-up
// menus) through UpdateLanguage with the active table (ActiveLanguage) and the window's name; a
// pop-up menu takes the name of the window it belongs to. Qt's own windows (message boxes, file
// dialogs, tool tips, pop-ups of combos and calendars) are left to Qt and to the box functions.
// Installed on the application object.
class TWindowTranslator : public QObject {
public:
  explicit TWindowTranslator(QObject* parent = nullptr) : QObject(parent) {}
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// A file dialog's filter, "<description> (<patterns>)" ("Fichiers CSV", "*.CSV *.csv"): Qt's file
// dialogs are not walked, so the description is given in the chosen language here.
QString FileFilter(const std::string& sDescription, const std::string& sPatterns);
// The open dialogs' filters of the imports: delimited and text files.
QString ImportFileFilters();

}  // namespace tarnivo
