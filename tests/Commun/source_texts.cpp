/*
 * Collects the texts a user reads from the C++ sources and the Qt forms, each with the place it
 * was found. For the sources, CodeTexts cuts the files into tokens, indexes the constants and
 * function bodies of the whole tree, then walks the arguments of the calls in kSinks and follows
 * the names found there through that index. The index points into the list of files, so the list
 * must be complete and sorted before indexing starts. FormTexts works separately on the XML of the
 * forms and also derives the language key of a control.
 */
#include "Commun/source_texts.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <pugixml.hpp>

#include "Commun/u_MultiLangue.h"

namespace tarnivo::test {

namespace {

namespace fs = std::filesystem;

// Both collectors search these folders under the source root, subfolders included. A folder that
// does not exist makes the directory iterator throw.
const char* const kCodeFolders[] = {"platform", "Commun", "services", "planning", "data",
                                    "gui",      "lists",  "dialogs",  "main"};

// The calls whose arguments the user reads: the message boxes, the wait window, the panels'
// captions, Qt's text setters, the track import's report, the editors' questions (their input box)
// and the texts composed in code that go through the language table.
const std::set<std::string> kSinks = {"TranslateText",
                                      "AddReport",
                                      "DisplayErrorBox",
                                      "DisplayInformationBox",
                                      "AskConfirmation",
                                      "ShowMessage",
                                      "ShowMessageBox",
                                      "SetMessage",
                                      "PanelCaption",
                                      "setText",
                                      "setWindowTitle",
                                      "setToolTip",
                                      "setPlaceholderText",
                                      "setTabText",
                                      "setTitle",
                                      "addItem",
                                      "addItems",
                                      "setItemText",
                                      "insertItem",
                                      "setHeaderLabels",
                                      "addAction",
                                      "addMenu",
                                      "setStatusTip",
                                      "setLabelText",
                                      "setSuffix",
                                      "setPrefix",
                                      "setSpecialValueText",
                                      "getText",
                                      "getItem",
                                      "getOpenFileName",
                                      "getSaveFileName",
                                      "getExistingDirectory",
                                      "setNameFilter",
                                      "setNameFilters",
                                      "FileFilter",
                                      "Stage",
                                      "Progress",
                                      "AddMenuEntry",
                                      "inputBox_",
                                      "input",
                                      "ShowInfo",
                                      "ReportImport"};

// Words of C++ that look like a call or a definition.
const std::set<std::string> kKeywords = {"if",       "for",      "while",    "switch",        "return",
                                         "catch",    "sizeof",   "decltype", "static_assert", "alignof",
                                         "noexcept", "operator", "defined",  "requires"};

// Binary mode keeps the bytes as they are on disk; the tokenizer skips a carriage return as a
// blank.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct TToken {
  enum TKind { tkLiteral, tkIdent, tkPunct } eKind;
  std::string sText;  // a literal unescaped, adjacent literals joined
  // The line the token starts on, counted from 1. Joined literals keep the line of their first
  // piece.
  int iLine;
};

// Tokens of a C++ source: identifiers, string literals (escapes resolved, adjacent ones joined),
// one-character punctuation; comments, character literals and preprocessor lines left out.
std::vector<TToken> Tokens(const std::string& src) {
  std::vector<TToken> tokens;
  int iLine = 1;
  // Stays true over leading blanks and turns false at the first other character, so a # opens a
  // directive at the start of a line and nowhere else.
  bool bLineStart = true;
  const std::size_t n = src.size();
  for (std::size_t i = 0; i < n;) {
    const char c = src[i];
    if (c == '\n') {
      ++iLine;
      bLineStart = true;
      ++i;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (bLineStart && c == '#') {
      // A directive, with its continuation lines.
      while (i < n && src[i] != '\n') {
        // Steps over the backslash here and over the newline just below, so the loop does not stop
        // there and the rest of a long macro is not read as code. The newline that really ends the
        // directive is left for the main loop, which counts it.
        if (src[i] == '\\' && i + 1 < n && src[i + 1] == '\n') ++iLine, ++i;
        ++i;
      }
      continue;
    }
    bLineStart = false;
    if (c == '/' && i + 1 < n && src[i + 1] == '/') {
      while (i < n && src[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && src[i + 1] == '*') {
      i += 2;
      // Block comments are skipped, but their newlines still count, or the places reported for
      // later texts would be too low.
      while (i + 1 < n && !(src[i] == '*' && src[i + 1] == '/')) {
        if (src[i] == '\n') ++iLine;
        ++i;
      }
      i += 2;
      continue;
    }
    // A raw literal ends at its own delimiter and not at the first quote. In R"x(a"b)x" the
    // delimiter is x, so the search is for )x" and the body is a"b, taken without resolving
    // escapes.
    if (c == 'R' && i + 1 < n && src[i + 1] == '"') {
      const std::size_t open = src.find('(', i + 2);
      const std::string sClose = ")" + src.substr(i + 2, open - i - 2) + "\"";
      const std::size_t close = src.find(sClose, open);
      const std::string sBody = src.substr(open + 1, close - open - 1);
      tokens.push_back({TToken::tkLiteral, sBody, iLine});
      // Counted after the token is stored, so the token keeps the line on which the literal opens.
      iLine += static_cast<int>(std::count(sBody.begin(), sBody.end(), '\n'));
      i = close + sClose.size();
      continue;
    }
    if (c == '"') {
      std::string s;
      ++i;
      while (i < n && src[i] != '"') {
        if (src[i] == '\\' && i + 1 < n) {
          const char e = src[i + 1];
          // Newline, return and tab become the real characters. Otherwise the character after the
          // backslash is taken as it stands, which turns an escaped quote into a plain one without
          // ending the literal.
          s += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
          i += 2;
        } else {
          s += src[i++];
        }
      }
      ++i;
      // "a" "b" is one literal; so is u8"a".
      if (!tokens.empty() && tokens.back().eKind == TToken::tkLiteral)
        tokens.back().sText += s;
      else if (!tokens.empty() && tokens.back().eKind == TToken::tkIdent && tokens.back().sText == "u8")
        tokens.back() = {TToken::tkLiteral, s, iLine};
      else
        tokens.push_back({TToken::tkLiteral, s, iLine});
      continue;
    }
    // Skipped whole, two characters at a time after a backslash, so that a quote or bracket
    // written as a character is not taken for the start of a string or counted by Closing.
    if (c == '\'') {
      ++i;
      while (i < n && src[i] != '\'') i += src[i] == '\\' ? 2 : 1;
      ++i;
      continue;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      std::size_t j = i;
      while (j < n && (std::isalnum(static_cast<unsigned char>(src[j])) || src[j] == '_')) ++j;
      tokens.push_back({TToken::tkIdent, src.substr(i, j - i), iLine});
      i = j;
      continue;
    }
    // Numbers are dropped. The apostrophe belongs to them as a digit separator: in 1'000 it would
    // otherwise open a character literal and swallow the code behind it.
    if (std::isdigit(static_cast<unsigned char>(c))) {
      while (i < n && (std::isalnum(static_cast<unsigned char>(src[i])) || src[i] == '.' || src[i] == '\'')) ++i;
      continue;
    }
    // One character per token, so :: arrives as two colons; the patterns in CodeTexts rely on
    // this.
    tokens.push_back({TToken::tkPunct, std::string(1, c), iLine});
    ++i;
  }
  return tokens;
}

bool IsPunct(const TToken& t, char c) { return t.eKind == TToken::tkPunct && t.sText[0] == c; }

// The index past the bracket that closes the one at iOpen.
std::size_t Closing(const std::vector<TToken>& tokens, std::size_t iOpen) {
  const char open = tokens[iOpen].sText[0];
  const char close = open == '(' ? ')' : open == '{' ? '}' : ']';
  // Counts brackets of the opened kind and ignores the others. For f(g(a), b), opened at token 1,
  // the depth runs 1, 2, 1, 0 and the result is 9, one past the last bracket. A bracket that is
  // never closed gives the number of tokens.
  int depth = 0;
  for (std::size_t i = iOpen; i < tokens.size(); ++i) {
    if (IsPunct(tokens[i], open)) ++depth;
    if (IsPunct(tokens[i], close) && --depth == 0) return i + 1;
  }
  return tokens.size();
}

struct TSourceFile {
  // Path relative to the source root; CodeTexts also uses its first folder to recognise window
  // code.
  std::string sName;
  std::vector<TToken> tokens;
};

// A half-open stretch of tokens, iEnd excluded. It does not own the file, so the list of files
// must neither grow nor be reordered while ranges exist.
struct TRange {
  const TSourceFile* file;
  std::size_t iBegin, iEnd;
};

// Where each constant (kName) and function is defined, over the whole tree.
struct TDefinitions {
  // Multimaps, because overloads and equal names in different files are separate definitions, and
  // a lookup by name has to return them together.
  std::multimap<std::string, TRange> constants, functions;
};

void IndexDefinitions(const TSourceFile& f, TDefinitions& defs) {
  const auto& t = f.tokens;
  // Stopping one token early allows t[i + 1] to be read without a further check.
  for (std::size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i].eKind != TToken::tkIdent) continue;
    const std::string& sName = t[i].sText;
    // kName = "..." / kName[] = {...} / kName{"..."}: the initialiser up to its end.
    if (sName.size() > 1 && sName[0] == 'k' && std::isupper(static_cast<unsigned char>(sName[1]))) {
      std::size_t j = i + 1;
      // Passes the brackets of an array, so kName[] = {...} continues like a plain constant.
      if (IsPunct(t[j], '[')) j = Closing(t, j);
      if (j < t.size() && (IsPunct(t[j], '=') || IsPunct(t[j], '{'))) {
        // After an equals sign the value starts one token later; in kName{"..."} the brace itself
        // opens it.
        std::size_t k = IsPunct(t[j], '{') ? j : j + 1;
        std::size_t iEnd = k;
        if (k < t.size() && IsPunct(t[k], '{')) {
          iEnd = Closing(t, k);
        } else {
          // An unbraced value ends at a semicolon or comma. Bracketed parts are jumped over whole,
          // so the comma inside Make(a, b) does not cut the value short.
          while (iEnd < t.size() && !IsPunct(t[iEnd], ';') && !IsPunct(t[iEnd], ',')) {
            if (IsPunct(t[iEnd], '(') || IsPunct(t[iEnd], '{'))
              iEnd = Closing(t, iEnd);
            else
              ++iEnd;
          }
        }
        defs.constants.insert({sName, {&f, k, iEnd}});
      }
    }
    // Name(...) [const|override|noexcept|-> type] { body }
    if (IsPunct(t[i + 1], '(') && !kKeywords.count(sName)) {
      std::size_t j = Closing(t, i + 1);
      while (j < t.size() && t[j].eKind == TToken::tkIdent &&
             (t[j].sText == "const" || t[j].sText == "override" || t[j].sText == "noexcept"))
        ++j;
      // A body right behind the parameters marks a definition. A plain call or a declaration is
      // followed by something else and stays out of the index.
      if (j < t.size() && IsPunct(t[j], '{')) defs.functions.insert({sName, {&f, j, Closing(t, j)}});
    }
  }
}

// A line worth a translation: it has a letter and is no date or number format, no file dialog's
// patterns ("*.CSV *.csv"), and no single technical word (a name of the code, a key, a colour, a
// file name, a query).
bool IsUserLine(const std::string& s) {
  static const std::regex kFormat(R"(^[hnmsdyzHMSt:./ \-]+$|^%[0-9.]*[a-z]$|^\{[^}]*\}$|^(\*\.[A-Za-z0-9]+ ?)+$)");
  static const std::regex kTechnical(
      R"(^[a-z][A-Za-z0-9]*$|^[A-Za-z0-9]*[a-z][A-Z][A-Za-z0-9]*$|^[^ ]*[._/#<>=\[\]%0-9][^ ]*$)");
  // Matches whole words in capitals, so an ordinary sentence containing "from" or "where" is not
  // mistaken for a query.
  static const std::regex kQuery(R"(\b(SELECT|DELETE|INSERT|UPDATE|FROM|WHERE|ORDER BY)\b)");
  static const std::regex kPlaceholder(R"(%[sd])");
  // Placeholders are removed first, or the s of a lone %s would count as a letter.
  const bool bLetter = HasLetter(std::regex_replace(s, kPlaceholder, ""));
  // Technical words are plain ASCII. "Terminé." has the shape of a word with a dot, which would
  // rule it out, but its accent keeps it as a text.
  const bool bAscii = std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return bLetter && !std::regex_match(s, kFormat) && !(bAscii && std::regex_match(s, kTechnical)) &&
         !std::regex_search(s, kQuery);
}

// Strips spaces and control characters at both ends. The casts matter: where char is signed, the
// bytes of an accented UTF-8 letter are negative and would be cut off as blanks.
std::string Trimmed(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// Gathers texts into a list owned by the caller. One collector serves the whole run, so its memory
// of visited definitions spans the calls, and a helper used by many of them yields its texts once.
class TCollector {
public:
  TCollector(const TDefinitions& defs, std::vector<TSourceText>& out) : defs_(defs), out_(out) {}

  // The literals of tokens [iBegin, iEnd), following the constants and functions they name.
  void Range(const TRange& r, int iDepth) {
    // Literals are taken at any depth, names followed while the depth is above 0. Starting at 2,
    // the call's own arguments are read at 2, a helper named there at 1, and what that helper
    // names at 0.
    const auto& t = r.file->tokens;
    for (std::size_t i = r.iBegin; i < r.iEnd && i < t.size(); ++i) {
      const TToken& tok = t[i];
      if (tok.eKind == TToken::tkLiteral) {
        Literal(tok.sText, r.file->sName + ":" + std::to_string(tok.iLine));
      } else if (tok.eKind == TToken::tkIdent && iDepth > 0) {
        // A name followed by an opening bracket is looked up among the functions, any other among
        // the constants.
        const bool bCall = i + 1 < t.size() && IsPunct(t[i + 1], '(');
        const auto& table = bCall ? defs_.functions : defs_.constants;
        const auto [lo, hi] = table.equal_range(tok.sText);
        for (auto it = lo; it != hi; ++it) {
          const std::string sId = tok.sText + "@" + it->second.file->sName + ":" + std::to_string(it->second.iBegin);
          // Entering a definition once also ends the walk when two helpers call each other.
          if (seen_.insert(sId).second) Range(it->second, iDepth - 1);
        }
      }
    }
  }

  // Cuts a literal into lines and writes its brace placeholders as %s, so "Ligne {}\nNom {0}"
  // gives the two texts "Ligne %s" and "Nom %s".
  void Literal(const std::string& sLiteral, const std::string& sWhere) {
    static const std::regex kBraces(R"(\{[^{}]*\})");
    std::size_t start = 0;
    // The start may equal the size: an empty literal or a final newline then yields an empty line,
    // which IsUserLine refuses, and the next start ends the loop.
    while (start <= sLiteral.size()) {
      std::size_t end = sLiteral.find('\n', start);
      if (end == std::string::npos) end = sLiteral.size();
      const std::string sLine = Trimmed(std::regex_replace(sLiteral.substr(start, end - start), kBraces, "%s"));
      if (IsUserLine(sLine)) out_.push_back({sLine, sWhere});
      start = end + 1;
    }
  }

private:
  const TDefinitions& defs_;
  std::vector<TSourceText>& out_;
  std::set<std::string> seen_;
};

}  // namespace

std::vector<TSourceText> CodeTexts(const fs::path& sourceDir) {
  std::vector<TSourceFile> files;
  for (const char* sFolder : kCodeFolders)
    for (const auto& entry : fs::recursive_directory_iterator(sourceDir / sFolder)) {
      const std::string sExt = entry.path().extension().string();
      if (sExt != ".cpp" && sExt != ".h") continue;
      files.push_back({fs::relative(entry.path(), sourceDir).string(), Tokens(ReadFile(entry.path()))});
    }
  // Directory iteration has no fixed order, so sorting makes the result repeatable. It must come
  // before the indexing, whose ranges point at the elements of this list.
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.sName < b.sName; });
  TDefinitions defs;
  for (const TSourceFile& f : files) IndexDefinitions(f, defs);

  std::vector<TSourceText> texts;
  TCollector collector(defs, texts);
  for (const TSourceFile& f : files) {
    const auto& t = f.tokens;
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
      if (t[i].eKind != TToken::tkIdent || !kSinks.count(t[i].sText) || !IsPunct(t[i + 1], '(')) continue;
      // The declaration of a sink itself is no call.
      if (i > 0 && (t[i - 1].sText == "void" || t[i - 1].sText == "bool" || t[i - 1].sText == "string")) continue;
      // Two levels: a constant or a helper named in the call, and those the helper names.
      collector.Range({&f, i + 2, Closing(t, i + 1) - 1}, 2);
    }
    // A list's column: {TStepColumn::scName, "Nom", ...}, its caption the list's header.
    const bool bWindows =
        f.sName.rfind("lists/", 0) == 0 || f.sName.rfind("dialogs/", 0) == 0 || f.sName.rfind("main/", 0) == 0;
    // The pattern spans seven tokens, from the brace to the caption, with :: taking two of them.
    // Outside the window folders the loop ends at once.
    for (std::size_t i = 0; bWindows && i + 6 < t.size(); ++i)
      if (IsPunct(t[i], '{') && t[i + 1].eKind == TToken::tkIdent && IsPunct(t[i + 2], ':') && IsPunct(t[i + 3], ':') &&
          t[i + 4].eKind == TToken::tkIdent && IsPunct(t[i + 5], ',') && t[i + 6].eKind == TToken::tkLiteral)
        collector.Literal(t[i + 6].sText, f.sName + ":" + std::to_string(t[i + 6].iLine));
    // A row of a table of buttons or menu entries: {&btnNew, "btnNew", "Nouveau", ...}, the
    // control's name, then its caption.
    static const std::regex kName(R"(^[A-Za-z_][A-Za-z0-9_]*$)");
    // For {&btnNew, "btnNew", "Nouveau"} the match begins at the comma before the name. The first
    // literal must have the shape of an identifier, so a pair whose first text contains spaces is
    // not read as a name and its caption.
    for (std::size_t i = 0; bWindows && i + 3 < t.size(); ++i)
      if ((IsPunct(t[i], '{') || IsPunct(t[i], ',')) && t[i + 1].eKind == TToken::tkLiteral && IsPunct(t[i + 2], ',') &&
          t[i + 3].eKind == TToken::tkLiteral && std::regex_match(t[i + 1].sText, kName))
        collector.Literal(t[i + 3].sText, f.sName + ":" + std::to_string(t[i + 3].iLine));
  }
  return texts;
}

std::vector<TFormText> FormTexts(const fs::path& sourceDir) {
  static const std::set<std::string> kProperties = {"text",        "toolTip",          "title",
                                                    "windowTitle", "placeholderText",  "prefix",
                                                    "suffix",      "specialValueText", "statusTip"};
  std::vector<TFormText> texts;
  std::vector<fs::path> forms;
  for (const char* sFolder : kCodeFolders)
    for (const auto& entry : fs::recursive_directory_iterator(sourceDir / sFolder))
      if (entry.path().extension() == ".ui") forms.push_back(entry.path());
  std::sort(forms.begin(), forms.end());
  for (const fs::path& form : forms) {
    pugi::xml_document doc;
    doc.load_file(form.c_str());
    // The outermost widget is the form itself, and its name starts the keys of its controls.
    const pugi::xml_node root = doc.child("ui").child("widget");
    const std::string sForm = root.attribute("name").value();
    const std::string sFile = fs::relative(form, sourceDir).string();
    // Qt Designer keeps some texts, such as the title of a tab page, in attribute elements instead
    // of properties, so both are selected.
    for (const pugi::xpath_node& p : doc.select_nodes("//property[string] | //attribute[string]")) {
      const pugi::xml_node prop = p.node();
      const std::string sProperty = prop.attribute("name").value();
      if (!kProperties.count(sProperty)) continue;
      std::string sText = Trimmed(prop.child("string").text().get());
      // Qt marks a string that is not to be translated with notr.
      if (prop.child("string").attribute("notr").as_bool()) continue;
      // A rich text is translated word by word between its tags.
      static const std::regex kTag(R"(<[^>]*>)");
      // Both signs must be present before tags are removed: "<b>Nom</b>" becomes "Nom", while a
      // text with a single comparison sign stays whole.
      if (sText.find('<') != std::string::npos && sText.find('>') != std::string::npos)
        sText = Trimmed(std::regex_replace(sText, kTag, ""));
      // Every text of a form is the user's, short words and units too.
      if (!HasLetter(sText)) continue;
      // The control the property belongs to: its widget, or the item's or column's widget.
      pugi::xml_node owner = prop.parent();
      // Climbs out of items and columns up to the control that holds them. An action counts as an
      // owner too, since menu entries are not widgets.
      while (owner && std::string(owner.name()) != "widget" && std::string(owner.name()) != "action")
        owner = owner.parent();
      const std::string sControl = owner.attribute("name").value();
      // What an edit holds is the user's data, not a text of the form.
      static const std::set<std::string> kEdits = {"QLineEdit", "QTextEdit", "QPlainTextEdit"};
      if (sProperty == "text" && kEdits.count(owner.attribute("class").value())) continue;
      // False for the text of an item or column: the control is known, but the text is not the
      // control's own and must not take its key.
      const bool bOwn = prop.parent() == owner;
      // Stays empty for nested texts and for properties without a key form, such as
      // placeholderText. Otherwise a button btnNew on a form FMain gives FMain.btnNew for its text
      // and FMain.btnNew.HINT for its tooltip.
      std::string sKey;
      if (bOwn && sProperty == "windowTitle")
        sKey = sControl + ".CAPTION";
      else if (bOwn && sProperty == "toolTip")
        sKey = sForm + "." + sControl + ".HINT";
      else if (bOwn && (sProperty == "text" || sProperty == "title"))
        sKey = sForm + "." + sControl;
      // The last value tells whether the form lies under main/.
      texts.push_back({sText, sKey, sFile + " " + sControl, sFile.rfind("main/", 0) == 0});
    }
  }
  return texts;
}

}  // namespace tarnivo::test
