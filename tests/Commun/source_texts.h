#pragma once
// The French texts that the program's code and forms give to the user, read from the source
// tree: the literals passed to the message boxes and to the windows' text setters (with the
// literals of the constants and of the functions named in those calls), and the texts of the
// forms' .ui files. The English test checks each against the language file.
#include <filesystem>
#include <string>
#include <vector>

namespace tarnivo::test {

struct TSourceText {
  std::string sText;   // one line of the literal, trimmed; "{}" and its like written "%s"
  std::string sWhere;  // file:line, or file and the control's name for a form's text
};

// The literals, in file order, of the calls of the code folders' sources to a box function or a
// text setter, each cut into its lines; lines without a letter and date or number formats left
// out.
std::vector<TSourceText> CodeTexts(const std::filesystem::path& sourceDir);

struct TFormText {
  std::string sText;
  std::string sKey;  // the design's key of the text: "<Form>.<control>", ".HINT", ".CAPTION"
  std::string sWhere;
  bool bMainPage;  // a form of main/, whose controls the main window translates under its name
};

// Every text of every .ui file: window titles, texts, tool tips, titles, placeholders, prefixes
// and suffixes, combo and list items, tree headers and items.
std::vector<TFormText> FormTexts(const std::filesystem::path& sourceDir);

}  // namespace tarnivo::test
