/*
 * Checks how given client data is matched to stored clients. The parameterised cases feed rows
 * straight to the matching function; the database tests add clients and go through the whole
 * selection, with the fixture itself acting as the dialog and recording what it was shown. Rows
 * are taken in order and a match on locality and address ends the reading, so the results cover
 * only the rows read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/select_client.h"
#include "planning/u_planif_basis_client.h"
#include "test_support.h"

namespace tarnivo {
namespace {

// An iMatch of -1 stands for no match, even when some rows are selected.
struct TMatchCase {
  const char* sName;
  TSelectClientData data;
  std::vector<TSelectClientRow> rows;
  int iMatch;
  std::vector<bool> selected;  // also gives how many rows were read
};

class MatchClientRowsTest : public ::testing::TestWithParam<TMatchCase> {};

TEST_P(MatchClientRowsTest, MatchAndSelectedRows) {
  const TMatchCase& c = GetParam();
  const TSelectClientChoice choice = MatchClientRows(c.data, c.rows);
  EXPECT_EQ(choice.iMatch, c.iMatch);
  EXPECT_EQ(choice.selected, c.selected);
  EXPECT_EQ(choice.rows.size(), c.selected.size());
}

// The order is name, country, postal code, locality, address. SelectClient takes the same values
// in another order, and swapped strings would still compile.
const TSelectClientData kParis{"Garage", "F", "75011", "Paris", "1 rue A"};

// In the first case row 2 matches although its postal code is 75020, not 75011: equal locality and
// address are enough, and row 3 is not read. Évry and Evry share the key EVRY, but the
// single-candidate rule also needs the same postal code, so 91080 leaves the row selected without
// a match. VAUX has four characters: Vaux-le-Pénil agrees on those four and is selected, VAU is
// not.
INSTANTIATE_TEST_SUITE_P(Cases, MatchClientRowsTest,
                         ::testing::Values(
                             // The address matches: the reading stops there.
                             TMatchCase{"SameAddressStopsTheReading",
                                        kParis,
                                        {{1, "Garage", "F", "92100", "Boulogne", "1 rue A"},
                                         {2, "Garage", "F", "75020", "Paris", "1 rue A"},
                                         {3, "Garage", "F", "75011", "Paris", "1 rue A"}},
                                        2,
                                        {false, true}},
                             TMatchCase{"OtherAddressesOnlySelectTheLocality",
                                        kParis,
                                        {{1, "Garage", "F", "75011", "PARIS", "9 rue B"},
                                         {2, "Garage", "F", "92100", "Boulogne", "1 rue A"},
                                         {3, "Garage", "F", "75011", "Paris", "3 rue A"}},
                                        -1,
                                        {true, false, true}},
                             // The exact locality differs: only the single-candidate rule, on the keys, matches.
                             TMatchCase{"SingleCandidateWithAccents",
                                        {"Garage", "F", "91000", "Évry", "1 rue A"},
                                        {{4, "Garage", "F", "91000", "Evry", "1 rue A"}},
                                        4,
                                        {true}},
                             TMatchCase{"SingleCandidateOtherPostalCode",
                                        {"Garage", "F", "91000", "Évry", "1 rue A"},
                                        {{4, "Garage", "F", "91080", "Evry", "1 rue A"}},
                                        -1,
                                        {true}},
                             // A key shorter than five characters compares that many.
                             TMatchCase{"ShortLocalityKey",
                                        {"Garage", "F", "77000", "Vaux", "2 rue C"},
                                        {{5, "Garage", "F", "77000", "Vaux-le-Pénil", "8 rue D"},
                                         {6, "Garage", "F", "77000", "Vau", ""}},
                                        -1,
                                        {true, false}}),
                         [](const auto& info) { return std::string(info.param.sName); });

TEST(SelectClientKeyTest, LocalityKeyAndAddressText) {
  // The key is upper case, without accents, and five characters long unless another length is
  // asked for.
  EXPECT_EQ(SelectClientLocalityKey("Épinay-sur-Seine"), "EPINA");
  EXPECT_EQ(SelectClientLocalityKey("Sèvres", 3), "SEV");
  EXPECT_EQ(SelectClientAddressText(kParis), "F-75011 Paris, 1 rue A");
}

class SelectClientTest : public test::DatabaseTest, public TClientChooser {
protected:
  // The fixture registers itself as the chooser, so it must put the previous one back before it is
  // gone.
  SelectClientTest() { previous_ = SetClientChooser(this); }
  ~SelectClientTest() override { SetClientChooser(previous_); }

  int ChooseClient(const TSelectClientData&, const TZYLArrayOfId&, const TSelectClientChoice& choice,
                   const TPlanifDb&) override {
    // Counts the call and keeps a copy, as the tests look at the choice after SelectClient has
    // returned.
    ++iShown;
    lastChoice = choice;
    return iAnswer;
  }

  static int AddClient(const std::string& sAddress, const std::string& sCity) {
    TClientDetail c;
    c.sName = "Garage";
    c.sCodePays = "F";
    c.sCodePostal = "75011";
    c.sLocality = sCity;
    c.sAddress = sAddress;
    return c.InsertToDB(MainPlanifDb());
  }

  int iShown = 0;
  int iAnswer = kSelectNoClient;
  TSelectClientChoice lastChoice;

private:
  TClientChooser* previous_ = nullptr;
};

TEST_F(SelectClientTest, AutomaticChoiceDialogAndNoCandidate) {
  const int iA = AddClient("1 rue A", "Paris");
  const int iB = AddClient("9 rue B", "Paris");
  AddClient("1 rue A", "Paris");  // not a candidate

  // Without candidates the answer is a new client and no dialog opens, even though the database
  // holds clients with this very address.
  EXPECT_EQ(SelectClient("Garage", "F", "Paris", true, {}, "1 rue A", "75011", MainPlanifDb()), kSelectNewClient);
  EXPECT_EQ(iShown, 0);
  // Spaces around the name and the address do not prevent the match.
  EXPECT_EQ(SelectClient(" Garage ", "F", "Paris", true, {iB, iA}, "1 rue A ", "75011", MainPlanifDb()), iA);
  EXPECT_EQ(iShown, 0);
  // Without the automatic choice the dialog shows the rows read up to the match.
  EXPECT_EQ(SelectClient("Garage", "F", "Paris", false, {iB, iA}, "1 rue A", "75011", MainPlanifDb()), kSelectNoClient);
  EXPECT_EQ(iShown, 1);
  // Only iA was read, although iB comes first in the list passed: the rows do not follow that
  // list's order.
  ASSERT_EQ(lastChoice.rows.size(), 1u);
  EXPECT_EQ(lastChoice.rows[0].iId, iA);
  EXPECT_EQ(lastChoice.iMatch, iA);
}

TEST_F(SelectClientTest, ManyCandidatesLoadInMemory) {
  TZYLArrayOfId ids;
  for (int i = 0; i < 1200; ++i) ids.push_back(AddClient(std::to_string(i) + " rue Longue", "Paris"));
  const auto rows = LoadSelectClientRows(ids, false, MainPlanifDb());
  ASSERT_EQ(rows.size(), ids.size());
  // In alphabetical order 999 rue Longue would come last, so the rows are not sorted by address.
  EXPECT_EQ(rows.back().sAddress, "1199 rue Longue");
  EXPECT_EQ(LoadSelectClientRows({ids[3]}, false, MainPlanifDb()).size(), 1u);
  // With the flag set, an empty list loads all the clients instead of none.
  EXPECT_EQ(LoadSelectClientRows({}, true, MainPlanifDb()).size(), ids.size());
}

TEST_F(SelectClientTest, AChoiceAddsItsAliasOnce) {
  const int iA = AddClient("1 rue A", "Paris");
  const TSelectClientData data{"GARAGE DU NORD", "F", "75011", "Paris", "1 r A"};
  RecordClientChoice(iA, data, MainPlanifDb());
  RecordClientChoice(iA, data, MainPlanifDb());
  EXPECT_EQ(GetClientAliases(iA, MainPlanifDb()), (std::vector<std::string>{"GARAGE DU NORD/1 r A/75011/Paris"}));
  bool bUnique = false;
  TZYLArrayOfId ids;
  // The client is stored as Garage, 1 rue A, so it is the alias that leads from this other name
  // and address to it.
  FindClientIds("GARAGE DU NORD", "1 r A", "75011", "Paris", bUnique, ids, MainPlanifDb());
  EXPECT_TRUE(bUnique);
  EXPECT_EQ(ids, TZYLArrayOfId{iA});
}

}  // namespace
}  // namespace tarnivo
