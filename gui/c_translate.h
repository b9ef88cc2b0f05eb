#pragma once
// Translation of a window or frame from the language table by the design's component names:
// each control's key is "<ParentName>.<objectName>" however deep it lies, its tool tip's key that
// and ".HINT"; the window's title is "<objectName>.CAPTION". Texts absent from the table keep
// their current value.
//
// Visited, in child order: labels (text), buttons and check boxes (text, tool tip), tab widgets
// (each page's children, the page's tab text and tab tool tip, the pager's tool tip), stacked
// widgets (each page's children), plain panels (QWidget, QFrame, QSplitter: their children). Any
// other control is left with its children, a group box among them. The first level of the menu
// bar and of the window's own pop-up menus (QMenu children) takes "<ParentName>.<action name>".
#include <string>

class QWidget;

namespace tarnivo {

class TLangItemList;

// Nothing happens without a table (table null). An error on one control skips only that control.
void UpdateLanguage(const TLangItemList* table, const std::string& ParentName, QWidget* Sender);

}  // namespace tarnivo
