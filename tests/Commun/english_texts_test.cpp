// Every French text the user reads has its English line in the language file: the literals the
// code gives to the boxes, the windows and the lists' headers, and the texts of the forms. The
// forms' texts set at run time are checked by the English forms test of the main window.
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "Commun/source_texts.h"
#include "Commun/u_MultiLangue.h"
#include "platform/http.h"
#include "test_support.h"

namespace tarnivo {
namespace {

struct TLine {
  std::string sId, sFrench, sEnglish;
  int iLine;
};

// The lines of the language file as written, its heading left out.
std::vector<TLine> LanguageLines(const std::string& sBytes) {
  std::vector<TLine> lines;
  std::istringstream in(sBytes);
  std::string s;
  for (int i = 0; std::getline(in, s); ++i) {
    if (!s.empty() && s.back() == '\r') s.pop_back();
    if (i == 0 || s.empty()) continue;
    std::vector<std::string> f;
    std::size_t start = 0;
    for (std::size_t tab; (tab = s.find('\t', start)) != std::string::npos; start = tab + 1)
      f.push_back(s.substr(start, tab - start));
    f.push_back(s.substr(start));
    f.resize(3);
    lines.push_back({f[0], f[1], f[2], i + 1});
  }
  return lines;
}

// %d and %s alike, so that a pattern meets the code's "{}".
std::string Normalised(std::string s) {
  for (std::size_t i = 0; (i = s.find("%d", i)) != std::string::npos;) s.replace(i, 2, "%s");
  return s;
}

bool IsLetter(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || std::isalnum(u);
}

// The placeholders of a wording, in order ("sd").
std::string Placeholders(const std::string& s) {
  std::string sKinds;
  for (std::size_t i = 0; i + 1 < s.size(); ++i)
    if (s[i] == '%') {
      if (s[i + 1] == 's' || s[i + 1] == 'd') sKinds += s[i + 1];
      ++i;
    }
  return sKinds;
}

class EnglishTexts : public ::testing::Test {
protected:
  EnglishTexts() : table_(File().string(), bValid_) { lines_ = LanguageLines(test::ReadFileBytes(File())); }
  void SetUp() override {
    ASSERT_TRUE(bValid_) << table_.GetLastErrorString();
    ASSERT_TRUE(table_.SetLangIndex(table_.GetLangIndex("English")));
    ASSERT_FALSE(table_.SpeaksFrench());
  }
  static std::filesystem::path File() { return test::SourceDir() / "resources" / "tarnivo.lng"; }

  // A line of code is translated when the file holds it whole (its placeholders standing for
  // anything), or as a piece of a longer wording: the code composes those from several
  // literals ("Etes-vous sûr de vouloir envoyer " + n + " missions ?").
  bool Covered(const std::string& sText) const {
    std::string sSample = sText;
    for (std::size_t i = 0; (i = sSample.find("%s", i)) != std::string::npos;) sSample.replace(i, 2, "1");
    if (table_.FindText(sSample)) return true;
    const std::string sPiece = Normalised(sText);
    for (const TLine& l : lines_) {
      if (l.sEnglish.empty()) continue;
      const std::string sWording = Normalised(l.sFrench);
      for (std::size_t i = 0; (i = sWording.find(sPiece, i)) != std::string::npos; ++i) {
        const std::size_t iEnd = i + sPiece.size();
        if ((i == 0 || !IsLetter(sWording[i - 1])) && (iEnd == sWording.size() || !IsLetter(sWording[iEnd])))
          return true;
      }
    }
    return false;
  }

  bool bValid_ = false;
  TLangItemList table_;
  std::vector<TLine> lines_;
};

// What the scan of the code meets that is no French text: the date formats' markers; the
// version after the window's title; English errors of the lower layers (the database, the SOAP
// decoder) that follow a French text; and texts of files that a function of the same name as a
// box's helper writes.
const std::set<std::string> kNotFrench = {"AM",
                                          "PM",
                                          "- V",
                                          "No current row (end of data) [",
                                          "The query is not open [",
                                          "A forward read has no count of its rows [",
                                          "answer has no",
                                          "answer holds too many values for its size",
                                          "answer holds too much text for its size",
                                          "<span style=\"color:%1\">&#9632;</span> %2",
                                          "text/html, */*",
                                          "DISPLAY",
                                          "<name>Tournée"};

const char* const kHowTo =
    "Each of these texts needs its line in resources/tarnivo.lng: \"*<TAB>French text<TAB>English text\", "
    "the French exactly as the code or the form has it; a text the code composes gets %s (a text) or %d (a "
    "number) where its parts go (see CONTRIBUTING.md).";

TEST_F(EnglishTexts, EveryTextTheCodeShowsHasItsEnglishLine) {
  std::map<std::string, std::string> missing;  // text -> where
  for (const test::TSourceText& t : test::CodeTexts(test::SourceDir()))
    if (!kNotFrench.count(t.sText) && !Covered(t.sText)) missing.emplace(t.sText, t.sWhere);
  std::string sReport;
  for (const auto& [sText, sWhere] : missing) sReport += "  " + sWhere + "  " + sText + "\n";
  EXPECT_TRUE(missing.empty()) << kHowTo << "\n" << sReport;
}

TEST_F(EnglishTexts, EveryTextOfTheFormsHasItsEnglishLine) {
  std::map<std::string, std::string> missing;
  for (const test::TFormText& t : test::FormTexts(test::SourceDir())) {
    // A key's line serves the control whose text is its French; the main window translates its
    // pages' controls under its own name.
    const auto keyed = [&](const std::string& sKey) {
      const TLangItem* item = sKey.empty() ? nullptr : table_.FindItem(sKey);
      return item && !item->sLabel.empty() && item->sFrench == t.sText;
    };
    const std::size_t iDot = t.sKey.find('.');
    const bool bKeyed =
        keyed(t.sKey) || (t.bMainPage && iDot != std::string::npos && keyed("FrmMain" + t.sKey.substr(iDot)));
    if (!bKeyed && !table_.FindText(t.sText)) missing.emplace(t.sText, t.sWhere);
  }
  std::string sReport;
  for (const auto& [sText, sWhere] : missing) sReport += "  " + sWhere + "  " + sText + "\n";
  EXPECT_TRUE(missing.empty()) << kHowTo << "\n" << sReport;
}

// A transport failure reaches the boxes and the mission report as the platform layer words it,
// below any translation: each kind's sentence, and the detail after it, has its English.
TEST_F(EnglishTexts, EveryTransportFailureReadsInEnglish) {
  for (const int iCode :
       {ERROR_INTERNET_TIMEOUT, ERROR_INTERNET_INTERNAL_ERROR, ERROR_INTERNET_INVALID_URL,
        ERROR_INTERNET_UNRECOGNIZED_SCHEME, ERROR_INTERNET_NAME_NOT_RESOLVED, ERROR_INTERNET_OPERATION_CANCELLED,
        ERROR_INTERNET_CANNOT_CONNECT, ERROR_INTERNET_CONNECTION_ABORTED, ERROR_INTERNET_CONNECTION_RESET,
        ERROR_INTERNET_SEC_CERT_DATE_INVALID, ERROR_INTERNET_SEC_CERT_CN_INVALID, ERROR_INTERNET_INVALID_CA,
        ERROR_INTERNET_SEC_CERT_ERRORS, ERROR_HTTP_INVALID_SERVER_RESPONSE, ERROR_INTERNET_SECURITY_CHANNEL_ERROR}) {
    const std::string sFrench = HttpErrorText({iCode, WinInetErrorName(iCode), "Failed to connect to 127.0.0.1"});
    const std::string sEnglish = table_.TranslateText(sFrench);
    SCOPED_TRACE(sFrench);
    const std::size_t iDetail = sEnglish.find(" Detail: ");
    ASSERT_NE(iDetail, std::string::npos) << sEnglish;
    // The sentence is English, the detail as it came.
    const std::optional<std::string> sSentence = table_.FindText(sFrench.substr(0, sFrench.find(" Détail : ")));
    ASSERT_TRUE(sSentence);
    EXPECT_EQ(sEnglish.substr(0, iDetail), *sSentence);
    EXPECT_EQ(sEnglish.substr(iDetail), " Detail: " + WinInetErrorName(iCode) + " (" + std::to_string(iCode) +
                                            "): Failed to connect to 127.0.0.1");
  }
}

TEST_F(EnglishTexts, TheLinesAreWhole) {
  std::map<std::string, int> wordings;
  for (const TLine& l : lines_) {
    SCOPED_TRACE("line " + std::to_string(l.iLine) + ": " + l.sFrench);
    EXPECT_FALSE(l.sFrench.empty());
    EXPECT_FALSE(l.sEnglish.empty());
    // The English text takes the same parts as the French, in the same order.
    EXPECT_EQ(Placeholders(l.sEnglish), Placeholders(l.sFrench));
    // A pattern holds words of its own, or it would translate any text.
    if (!Placeholders(l.sFrench).empty()) {
      std::string sWords = l.sFrench;
      for (const char* p : {"%s", "%d"})
        for (std::size_t i; (i = sWords.find(p)) != std::string::npos;) sWords.erase(i, 2);
      EXPECT_TRUE(std::any_of(sWords.begin(), sWords.end(),
                              [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }));
    }
    // One line per wording: a second would never be read.
    if (l.sId == kTextLineId) {
      EXPECT_TRUE(wordings.emplace(l.sFrench, l.iLine).second) << "also line " << wordings[l.sFrench];
    }
  }
}

}  // namespace
}  // namespace tarnivo
