/*
 * Exercises a text table held as lines of separated fields, from single field conversions up to
 * whole files loaded into and saved from data lists. The first tests work on lines in memory; the
 * CSVFile tests write real bytes to a temporary folder to pin down headers, line endings and
 * encoding. A small access type then carries objects both ways: Update builds lines and writes
 * them out, Load opens the file and turns its lines into objects. Lines serves as a working
 * buffer, emptied after a save or a load.
 */
#include "Commun/u_zyl_access_csv.h"

#include <gtest/gtest.h>

#include "Commun/u_access_csv.h"
#include "test_support.h"

namespace tarnivo {
namespace {

// Restores the process-wide decimal separator.
class ScopedDecimalSeparator {
public:
  // The old separator is captured in the initializer, before the body replaces it; the destructor
  // depends on that order.
  explicit ScopedDecimalSeparator(char c) : cPrevious(DecimalSeparator()) { SetDecimalSeparator(c); }
  ~ScopedDecimalSeparator() { SetDecimalSeparator(cPrevious); }

private:
  char cPrevious;
};

TEST(CSVAccess, FieldsOfALine) {
  TCSVAccess csv;
  csv.AddLine("a\t\tc");
  EXPECT_EQ(csv.GetFieldsCount(0), 3);
  EXPECT_EQ(csv.GetFieldAsStringEx(0, 0, "d"), "a");
  EXPECT_EQ(csv.GetFieldAsStringEx(0, 1, "d"), "d");  // empty
  EXPECT_EQ(csv.GetFieldAsStringEx(0, 2, "d"), "c");
  EXPECT_EQ(csv.GetFieldAsStringEx(0, 3, "d"), "d");  // missing
  // An empty line still has one field, an empty one, and not zero.
  csv.AddLine("");
  EXPECT_EQ(csv.GetFieldsCount(1), 1);
  // Blanks around a field are dropped for strings as well as for integers.
  csv.AddLine("  x  \t 12 \t-3");
  EXPECT_EQ(csv.GetFieldAsString(2, 0), "x");
  EXPECT_EQ(csv.GetFieldAsInteger(2, 1), 12);
  EXPECT_EQ(csv.GetFieldAsInteger(2, 2), -3);
  EXPECT_EQ(csv.GetFieldAsIntegerEx(2, 5, 42), 42);
  EXPECT_EQ(csv.FieldsCount(2), 3);
}

TEST(CSVAccess, IndexAndConversionErrors) {
  TCSVAccess csv;
  // The line holds one bad field for each conversion: trailing letters, two decimal commas, and an
  // hour that is no number.
  csv.AddLine("12a\t1,5,5\tx:10");
  EXPECT_THROW(csv.GetFieldAsString(1, 0), EListError);
  EXPECT_THROW(csv.GetFieldAsString(-1, 0), EListError);
  EXPECT_THROW(csv.AddField(3, "v"), EListError);
  EXPECT_THROW(csv.GetFieldAsInteger(0, 0), EConvertError);
  EXPECT_THROW(csv.GetFieldAsFloat(0, 1), EConvertError);
  THour h;
  EXPECT_THROW(csv.GetFieldAsHour(0, 2, h), EConvertError);
}

// A comma is accepted when either the system or the access separator is a comma, and refused when
// both are points. A point is accepted in all three pairs tried, even with both set to a comma.
TEST(CSVAccess, FloatsWithEitherSeparator) {
  struct {
    char cSystem;
    char cAccess;
    const char* sField;
    bool bValid;
  } const kCases[] = {
      {'.', ',', "12,5", true}, {',', '.', "12,5", true}, {'.', '.', "12,5", false},
      {'.', ',', "12.5", true}, {',', ',', "12.5", true}, {'.', '.', "12.5", true},
  };
  for (const auto& c : kCases) {
    ScopedDecimalSeparator sep(c.cSystem);
    TCSVAccess csv;
    csv.AccessDecimalSeparator = c.cAccess;
    csv.AddLine(std::string(" ") + c.sField + " ");
    if (c.bValid)
      EXPECT_DOUBLE_EQ(csv.GetFieldAsFloat(0, 0), 12.5) << c.cSystem << c.cAccess << c.sField;
    else
      EXPECT_THROW(csv.GetFieldAsFloat(0, 0), EConvertError) << c.cSystem << c.cAccess << c.sField;
  }
  TCSVAccess csv;
  // The only field is empty, so the default comes back instead of a conversion error.
  csv.AddLine("");
  EXPECT_DOUBLE_EQ(csv.GetFieldAsFloatEx(0, 0, 2.25), 2.25);
}

TEST(CSVAccess, Hours) {
  TCSVAccess csv;
  csv.AddLine("8:30\t\t");
  THour h;
  csv.GetFieldAsHour(0, 0, h);
  EXPECT_EQ(HourToStr(h, ":"), "08:30");
  // h still holds 08:30 from the call above. An empty field must mark it as not set, or the old
  // hour would pass for this field's value.
  csv.GetFieldAsHour(0, 1, h);
  EXPECT_FALSE(h.bInit);
  csv.GetFieldAsHourEx(0, 2, "17:00", h);
  EXPECT_EQ(HourToStr(h, ":"), "17:00");
}

// The line grows from "a" to "a;12", "a;12;2,5" and finally "a;12;2,5;", where the closing
// separator stands for an empty last field. The number is written with the access separator, a
// comma, although the system one is a point.
TEST(CSVAccess, AddFieldSeparatesOnlyNonEmptyLines) {
  ScopedDecimalSeparator sep('.');
  TCSVAccess csv;
  csv.FieldSeparator = ';';
  csv.AccessDecimalSeparator = ',';
  const int iLine = csv.AddLine("");
  csv.AddField(iLine, "a");
  EXPECT_EQ(csv.GetLine(iLine), "a");
  csv.AddField(iLine, 12);
  csv.AddField(iLine, 2.5);
  csv.AddField(iLine, "");
  EXPECT_EQ(csv.GetLine(iLine), "a;12;2,5;");
}

class CSVFile : public ::testing::Test {
protected:
  test::TempDir dir;
  // Initialized from dir, so it has to be declared after it.
  std::string sFile = dir.file("data.txt");
};

TEST_F(CSVFile, HeaderCheckIgnoresCaseAndAllowsExtraFields) {
  test::WriteFileBytes(sFile, "Code\tNOM\textra\r\nA1\tUn\r\nA2\tDeux\r\n");
  TCSVAccess csv;
  csv.FileName = sFile;
  csv.CheckHeader = true;
  csv.Headers = {"code", "nom"};
  EXPECT_TRUE(csv.Open());
  EXPECT_EQ(csv.Lines, (std::vector<std::string>{"A1\tUn", "A2\tDeux"}));

  // The third expected name meets "extra" in the file and fails. A refused header leaves no lines,
  // so rows of the earlier successful Open cannot be taken for new ones.
  csv.Headers = {"code", "nom", "ville"};
  EXPECT_FALSE(csv.Open());
  EXPECT_TRUE(csv.Lines.empty());
  // Headers are compared by position: "nom" is in the file, but second, and the first name there
  // is "Code".
  csv.Headers = {"nom"};
  EXPECT_FALSE(csv.Open());
}

TEST_F(CSVFile, HeaderModes) {
  test::WriteFileBytes(sFile, "h1\th2\nv1\tv2\n");
  TCSVAccess csv;
  csv.FileName = sFile;
  csv.UseHeader = false;
  EXPECT_TRUE(csv.Open());
  EXPECT_EQ(csv.LineCount(), 2);
  csv.UseHeader = true;  // unchecked: the first line goes whatever it holds
  EXPECT_TRUE(csv.Open());
  EXPECT_EQ(csv.Lines, std::vector<std::string>{"v1\tv2"});

  test::WriteFileBytes(sFile, "");
  csv.CheckHeader = true;
  csv.Headers = {};
  EXPECT_FALSE(csv.Open());  // no line 0 to check
}

// Each kind of line break must give the same two lines, and a final break must not add an empty
// third one.
TEST_F(CSVFile, LineEndingsAndEncodings) {
  struct {
    const char* sName;
    std::string sBytes;
  } const kCases[] = {
      {"CR LF", "a\r\nb\r\n"},
      {"LF", "a\nb\n"},
      {"CR", "a\rb"},
      {"no final break", "a\r\nb"},
  };
  for (const auto& c : kCases) {
    test::WriteFileBytes(sFile, c.sBytes);
    TCSVAccess csv;
    csv.FileName = sFile;
    csv.UseHeader = false;
    ASSERT_TRUE(csv.Open());
    EXPECT_EQ(csv.Lines, (std::vector<std::string>{"a", "b"})) << c.sName;
  }
  test::WriteFileBytes(sFile, "caf\xE9\n");  // Windows-1252
  TCSVAccess csv;
  csv.FileName = sFile;
  csv.UseHeader = false;
  csv.Open();
  // The single byte E9 is converted on reading, so the field compares equal to the UTF-8 literal.
  EXPECT_EQ(csv.GetFieldAsString(0, 0), "café");
}

TEST_F(CSVFile, MissingFileRaises) {
  TCSVAccess csv;
  csv.FileName = dir.file("absent.txt");
  // An absent file raises, unlike a wrong header, which makes Open return false.
  EXPECT_THROW(csv.Open(), EInOutError);
}

TEST_F(CSVFile, SaveEmptiesTheLinesSoASecondSaveWritesAnEmptyFile) {
  TCSVAccess csv;
  csv.FileName = sFile;
  csv.AddLine("é\t1");
  csv.Save();
  EXPECT_TRUE(csv.Lines.empty());
  // Text goes back to one byte per accented letter, and each line ends in CR LF.
  EXPECT_EQ(test::ReadFileBytes(sFile), "\xE9\t1\r\n");
  csv.Save();
  EXPECT_EQ(test::ReadFileBytes(sFile), "");

  csv.FileName = dir.file("no/such/folder/x.txt");
  csv.AddLine("x");
  EXPECT_THROW(csv.Save(), EInOutError);
  // The lines are gone after a failed save too, so calling Save again would not write them; the
  // caller has to build them anew.
  EXPECT_TRUE(csv.Lines.empty());
}

// An access type that reads and writes a list of named counts as "name<TAB>count" lines.
class TCount : public TData {
public:
  explicit TCount(TDataList& list) : TData(list) {}
  void Assign(const TData& d) override { iCount = static_cast<const TCount&>(d).iCount; }
  void LoadDefaultValue() override { iCount = 0; }
  int iCount = 0;
};

class TCountAccess : public TAccessType {
public:
  TCountAccess(TAccessManager& manager, TDataList* list) : TAccessType(manager, list) {}
  // The cast holds only because these tests create the access type from a TCSVAccess.
  TCSVAccess& Csv() { return static_cast<TCSVAccess&>(AccessManager); }
  void LoadAll() override {
    for (int i = 0; i < Csv().LineCount(); ++i)
      static_cast<TCount&>(DataList->Add(Csv().GetFieldAsString(i, 0))).iCount = Csv().GetFieldAsInteger(i, 1);
  }
  void UpdateAll() override {
    for (int i = 0; i < DataList->Count(); ++i) {
      // Objects outside the filter are skipped before a line is added, so they leave no empty line
      // in the file.
      if (!InFilterList(&DataList->GetDatas(i))) continue;
      const int iLine = Csv().AddLine({});
      Csv().AddField(iLine, DataList->GetDatas(i).Name());
      Csv().AddField(iLine, static_cast<TCount&>(DataList->GetDatas(i)).iCount);
    }
  }
};

TEST_F(CSVFile, UpdateThenLoadThroughAnAccessType) {
  TDataList list(nullptr, DataClassOf<TCount>(), "c");
  static_cast<TCount&>(list.Add("un")).iCount = 1;
  static_cast<TCount&>(list.Add("deux")).iCount = 2;
  static_cast<TCount&>(list.Add("skip")).iCount = 3;
  std::vector<TData*> filter = {&list.GetDatas(0), &list.GetDatas(1)};

  TCSVAccess out;
  out.FileName = sFile;
  out.Headers = {"NOM", "NB"};
  // The filter is passed by address, so the vector must live until Update has run.
  out.CreateAccessType<TCountAccess>(&list).FilterList = &filter;
  out.Update();
  // "skip" is missing because the filter names only the first two objects; the header line comes
  // from Headers.
  EXPECT_EQ(test::ReadFileBytes(sFile), "NOM\tNB\r\nun\t1\r\ndeux\t2\r\n");

  TDataList loaded(nullptr, DataClassOf<TCount>(), "c");
  TCSVAccess in;
  in.FileName = sFile;
  in.CheckHeader = true;
  in.Headers = {"nom", "nb"};
  in.CreateAccessType<TCountAccess>(&loaded);
  in.Load();
  EXPECT_TRUE(in.Lines.empty());
  ASSERT_EQ(loaded.Count(), 2);
  EXPECT_EQ(static_cast<TCount&>(loaded.GetDatas(1)).iCount, 2);

  // Read works on the lines already held, which stay.
  TDataList held(nullptr, DataClassOf<TCount>(), "c");
  in.Clear();
  in.CreateAccessType<TCountAccess>(&held);
  in.Lines = {"trois\t3"};
  in.Read();
  ASSERT_EQ(held.Count(), 1);
  EXPECT_EQ(static_cast<TCount&>(held.GetDatas(0)).iCount, 3);
  EXPECT_EQ(in.LineCount(), 1);

  // A duplicate row makes the loading fail; the lines are closed all the same.
  test::WriteFileBytes(sFile, "NOM\tNB\nun\t1\nUN\t1\n");
  in.Clear();
  TDataList again(nullptr, DataClassOf<TCount>(), "c");
  in.CreateAccessType<TCountAccess>(&again);
  // Names in a data list are unique whatever their case, so adding "UN" after "un" fails the
  // assertion, and Load lets it through to the caller.
  EXPECT_THROW(in.Load(), EAssertionFailed);
  EXPECT_TRUE(in.Lines.empty());
}

TEST_F(CSVFile, UpdateSwallowsErrorsAndLeavesLinesEmpty) {
  TCSVAccess out;
  out.FileName = dir.file("no/such/folder/x.txt");
  out.Headers = {"A"};
  // The same path makes Save raise. Update hides the failure, so a caller learns nothing from it
  // about whether the file was written.
  EXPECT_NO_THROW(out.Update());
  EXPECT_TRUE(out.Lines.empty());
}

TEST(AccessManager, BaseLoadAndUpdateAreNotSupported) {
  TAccessManager manager;
  try {
    manager.Load();
    // Reached only if the call returns without raising.
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "TAccessManager.Load not supported");
  }
  try {
    manager.Update();
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "TAccessManager.Update not supported");
  }
  TAccessType& type = manager.CreateAccessType<TAccessType>(nullptr);
  EXPECT_EQ(manager.IndexOf(&type), 0);
  // With no FilterList set, even a null object passes the filter.
  EXPECT_TRUE(type.InFilterList(nullptr));
  manager.Delete(0);
  EXPECT_EQ(manager.Count(), 0);
  EXPECT_THROW(manager.GetAccessType(0), EListError);
}

}  // namespace
}  // namespace tarnivo
