/*
 * Checks the login form's choices and the news page's navigation as plain values, with no window.
 * The login part goes from the language table's columns to the languages offered, the field that
 * takes the focus and the language index. The news part drives a TNewsNavigation through
 * successive errors, and its answers depend on how many errors came before, so the calls within a
 * test keep their order.
 */
#include "main/shell.h"

#include <gtest/gtest.h>

#include "Commun/u_MultiLangue.h"
#include "test_support.h"

namespace tarnivo {
namespace {

TEST(Shell, LoginLanguagesFocusAndTheLanguageAtLogin) {
  EXPECT_EQ(LoginLanguages(nullptr), std::vector<std::string>{"Français"});
  test::TempDir dir;
  test::WriteFileBytes(dir.file("a.lng"), "ID\tFrançais\tEnglish\r\n");
  bool bValid = false;
  TLangItemList table(dir.file("a.lng"), bValid);
  EXPECT_EQ(LoginLanguages(&table), (std::vector<std::string>{"Français", "English"}));

  EXPECT_EQ(LoginFocus("", ""), TLoginFocus::lfAccount);
  EXPECT_EQ(LoginFocus("", "dupont"), TLoginFocus::lfAccount);
  EXPECT_EQ(LoginFocus("ACME", ""), TLoginFocus::lfLogin);
  EXPECT_EQ(LoginFocus("ACME", "dupont"), TLoginFocus::lfPwd);

  EXPECT_EQ(LoginLanguageIndex(-1), 0);
  EXPECT_EQ(LoginLanguageIndex(1), 1);
  EXPECT_EQ(VersionCaption("ORVANE Planner", "1.6.0.2"), "ORVANE Planner - V1.6.0.2");
}

TEST(Shell, NewsPagesFallBackThenStayBlank) {
  TNewsNavigation news({"https://news.example.invalid/{language}/", "https://news.example.invalid/"});
  EXPECT_TRUE(news.Enabled());
  EXPECT_EQ(news.First("English"), "https://news.example.invalid/English/");
  const char* expected[] = {"https://news.example.invalid/English/", "https://news.example.invalid/", "about:blank",
                            "about:blank"};
  // The first error gives the language's page once more, the second the general page, and later
  // ones the blank page, while the count still rises to 4.
  for (const char* sPage : expected) EXPECT_EQ(news.AfterError("English"), sPage);
  EXPECT_EQ(news.Errors(), 4);
}

TEST(Shell, OnlyHttpsNewsPagesAreShown) {
  TNewsNavigation plain({"http://news.example.invalid/{language}/", "file:///etc/passwd"});
  EXPECT_EQ(plain.First("Français"), "about:blank");
  // Uses up the first address, so that the next error reaches the file: one.
  plain.AfterError("Français");
  EXPECT_EQ(plain.AfterError("Français"), "about:blank");
  EXPECT_EQ(HttpsOnly("HTTPS://news.example.invalid/"), "HTTPS://news.example.invalid/");
  EXPECT_EQ(HttpsOnly("javascript:alert(1)"), "about:blank");
  EXPECT_FALSE(TNewsNavigation({"", ""}).Enabled());
}

}  // namespace
}  // namespace tarnivo
