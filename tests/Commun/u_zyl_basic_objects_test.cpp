/*
 * Pins down the rules of a list of named objects: how it creates them, keeps their names unique,
 * finds, renames, numbers, copies, sorts and moves them. The list builds its objects from the
 * class given to its constructor, and each object knows the list that holds it, so naming rules
 * can be applied from either side. TTour is a complete object class, and TBare shows what happens
 * when overrides are missing. The tests also check that refused operations leave the list as it
 * was.
 */
#include "Commun/u_zyl_basic_objects.h"

#include <gtest/gtest.h>

#include "Commun/u_data.h"

namespace tarnivo {
namespace {

class TTour : public TData {
public:
  explicit TTour(TDataList& list) : TData(list) {}
  std::string ClassName() const override { return "TTour"; }
  void Assign(const TData& data) override { iStops = static_cast<const TTour&>(data).iStops; }
  // Differs from the initial 0, so a test can see that the list called this after building the
  // object.
  void LoadDefaultValue() override { iStops = 7; }
  int iStops = 0;
};

// A class that forgot its overrides.
class TBare : public TData {
public:
  explicit TBare(TDataList& list) : TData(list) {}
  std::string ClassName() const override { return "TBare"; }
};

std::vector<std::string> Names(const TDataList& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.Count(); ++i) names.push_back(list.GetDatas(i).Name());
  return names;
}

// Returns the message of a failed assertion. Another kind of exception passes through and fails
// the test instead of being taken for the expected one.
std::string AssertionText(const std::function<void()>& action) {
  try {
    action();
  } catch (const EAssertionFailed& e) {
    return e.what();
  }
  return "no assertion";
}

TEST(DataList, AddNamesAndLoadsDefaults) {
  TDataList list(nullptr, DataClassOf<TTour>(), "Tour");
  TData& d = list.Add("Tour1");
  EXPECT_EQ(d.Name(), "Tour1");
  EXPECT_EQ(&d.DataList(), &list);
  EXPECT_EQ(static_cast<TTour&>(d).iStops, 7);
  EXPECT_EQ(list.Count(), 1);
}

// Uniqueness ignores case, and a refused name changes nothing: the count stays at 1 after two bad
// adds, and a keeps "abc" after the refused rename.
TEST(DataList, NameRules) {
  TDataList list(nullptr, DataClassOf<TTour>(), "Tour");
  TData& a = list.Add("abc");
  EXPECT_EQ(AssertionText([&] { list.Add("ABC"); }), "Le nom du Data doit être unique : ABC");
  EXPECT_EQ(AssertionText([&] { list.Add(""); }), "Le nom du Data doit être défini");
  EXPECT_EQ(list.Count(), 1);
  // The same name in other letter case changes nothing.
  a.SetName("ABC");
  EXPECT_EQ(a.Name(), "abc");
  list.Add("def");
  EXPECT_THROW(a.SetName("DEF"), EAssertionFailed);
  EXPECT_EQ(a.Name(), "abc");
  a.SetName("xyz");
  EXPECT_EQ(a.Name(), "xyz");

  // Switching the check off lets "XYZ" stand beside "xyz", so the list now holds names equal but
  // for their case.
  list.CheckName = false;
  EXPECT_NO_THROW(list.Add("XYZ"));
  EXPECT_EQ(list.Count(), 3);
}

TEST(DataList, BaseOperationsRaiseWithTheClassName) {
  TDataList list(nullptr, DataClassOf<TBare>(), "x");
  try {
    list.Add("one");
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "LoadDefaultValue doit être implémentée dans la classe dérivée : TBare");
  }
  // The object exists by the time its defaults fail to load, but it must not stay in the list half
  // prepared.
  EXPECT_EQ(list.Count(), 0);
}

// IndexOf ignores case while GetDataByName does not, so "BETA" has an index and yet gives a null
// pointer. Swapping one for the other changes which names are found.
TEST(DataList, LookupsAndIndexErrors) {
  TDataList list(nullptr, DataClassOf<TTour>(), "Tour");
  list.Add("Alpha");
  TData& b = list.Add("beta");
  EXPECT_EQ(list.IndexOf("BETA"), 1);
  EXPECT_EQ(list.IndexOf("gamma"), -1);
  EXPECT_EQ(list.IndexOf(&b), 1);
  EXPECT_EQ(list.GetDataByName("beta"), &b);
  EXPECT_EQ(list.GetDataByName("BETA"), nullptr);  // exact
  EXPECT_THROW(list.GetDatas(2), EListError);
  EXPECT_THROW(list.Delete(-1), EListError);
  list.Delete(0);
  EXPECT_EQ(Names(list), std::vector<std::string>{"beta"});
}

TEST(DataList, NewName) {
  TDataList list(nullptr, DataClassOf<TTour>(), "Tour");
  EXPECT_EQ(list.NewName(), "Tour1");
  list.Add("Tour1");
  list.Add("tour3");
  list.Add("Tourx");
  list.Add("Other9");
  // The next number is one above the highest in use, whatever the case of the prefix: 3 from
  // "tour3" gives 4. The gap at 2 is not filled, and "Tourx" is ignored because no number follows
  // the prefix.
  EXPECT_EQ(list.NewName(), "Tour4");
  EXPECT_EQ(list.NewName("Other"), "Other10");
}

TEST(DataList, NewName2) {
  TDataList list(nullptr, DataClassOf<TTour>(), "Copie");
  // Copies are numbered from 2.
  EXPECT_EQ(list.NewName2(), "Copie(2)");
  list.Add("Copie(2)");
  list.Add("copie(5)");
  list.Add("Copie(x)");
  // Built like NewName: 5 is the highest number in brackets, so 6 follows, and "(x)" does not
  // count.
  EXPECT_EQ(list.NewName2(), "Copie(6)");
  // A numbered prefix loses its number: the copy of a copy counts with the others.
  EXPECT_EQ(list.NewName2("Copie(3)"), "Copie(6)");
  list.Add("Tour A (4)");
  // Only "(4)" is cut off; the blank before it belongs to the prefix and is kept.
  EXPECT_EQ(list.NewName2("Tour A (4)"), "Tour A (5)");
  // "(0)" is not a number to cut.
  EXPECT_EQ(list.NewName2("T(0)"), "T(0)(2)");
}

TEST(DataList, AssignCopiesEveryObject) {
  TDataList source(nullptr, DataClassOf<TTour>(), "T");
  static_cast<TTour&>(source.Add("a")).iStops = 1;
  static_cast<TTour&>(source.Add("b")).iStops = 2;
  TDataList target(nullptr, DataClassOf<TTour>(), "T");
  target.Add("old");
  // true empties the target first, so "old" disappears and the copies take over the source's names
  // and order.
  target.Assign(source, true);
  EXPECT_EQ(Names(target), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(static_cast<TTour&>(target.GetDatas(1)).iStops, 2);
  // Without clearing, a name already there is refused.
  EXPECT_THROW(target.Assign(source, false), EAssertionFailed);
}

TEST(DataList, MovingAnObjectToAnotherList) {
  TDataList first(nullptr, DataClassOf<TTour>(), "T");
  TDataList second(nullptr, DataClassOf<TTour>(), "T");
  TData& a = first.Add("a");
  second.Add("A");
  // The target list checks the name before the object leaves its own list, so a refused move loses
  // nothing.
  EXPECT_THROW(a.SetDataList(second), EAssertionFailed);
  EXPECT_EQ(first.Count(), 1);
  second.CheckName = false;
  // The same object is handed over, not a copy: its address stays valid and it lands at the end of
  // the new list.
  a.SetDataList(second);
  EXPECT_EQ(first.Count(), 0);
  EXPECT_EQ(second.Count(), 2);
  EXPECT_EQ(&a.DataList(), &second);
  EXPECT_EQ(second.IndexOf(&a), 1);
}

TEST(DataList, FillSortAndUserData) {
  TDataList list(nullptr, DataClassOf<TTour>(), "T");
  TData& c = list.Add("charlie");
  TData& a = list.Add("Alpha");
  TData& b = list.Add("bravo");
  std::vector<TData*> byName;
  list.FillListByName(byName);
  EXPECT_EQ(byName, (std::vector<TData*>{&a, &b, &c}));
  list.Sort(byName);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Alpha", "bravo", "charlie"}));
  // Objects of another list are passed over.
  TDataList other(nullptr, DataClassOf<TTour>(), "T");
  TData& foreign = other.Add("zulu");
  // A partial order moves only the objects it names. charlie stands at index 1 of the argument and
  // ends at index 1 of the list, while bravo slides behind it.
  list.Sort({&foreign, &c});
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Alpha", "charlie", "bravo"}));
  // The argument is the value written to the objects, so clearing does not have to mean zero.
  list.ClearUserData(-3);
  EXPECT_EQ(b.UserData, -3);
}

// The list ends up empty while the object can still be used, so Release must detach the objects
// without destroying them.
TEST(DataList, ReleaseHandsTheObjectsOver) {
  TDataList list(nullptr, DataClassOf<TTour>(), "T");
  list.Add("a");
  auto released = list.Release();
  EXPECT_EQ(list.Count(), 0);
  ASSERT_EQ(released.size(), 1u);
  EXPECT_EQ(released[0]->Name(), "a");
}

}  // namespace
}  // namespace tarnivo
