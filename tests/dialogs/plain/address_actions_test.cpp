/*
 * Checks how an address panel is geocoded, repositioned and shown on the map, and how the address
 * selection and coordinate dialogs compute their values. The panel tests set the answers of fake
 * services and dialogs, run one action, then read the panel, the score and the calls the fakes
 * recorded. The dialog tests drive the presenters directly, without a window. A position travels
 * as label text between actions, so what one action shows is what the next one reads back.
 */
#include "dialogs/address_actions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "dialogs/address_selection.h"
#include "dialogs/edit_coord.h"
#include "dialogs/editor_fixture.h"

namespace tarnivo {
namespace {

using test::TFakeAddressDialogs;
using test::TFakeEditorServices;

// GoogleTest builds a new fixture for each test, so the recorded calls start empty. The ui member
// is not passed to the actions, yet their message boxes arrive in ui.boxes, so it must exist while
// an action runs.
class AddressActionsTest : public ::testing::Test {
protected:
  // A panel as the user typed it, with or without the house-number field.
  static TAddressPanel Typed(bool bHouseNumber) {
    TAddressPanel p;
    p.sCountry = "F";
    p.sPostCode = "75";
    p.sCity = "paris";
    p.sStreet = "rivoli";
    p.sHouseNumber = "3";
    p.bHouseNumber = bHouseNumber;
    // One degree below the valid minimum of each axis stands for "no position", so the panel
    // starts with empty labels.
    p.ShowPosition(-91, -181, 0);
    return p;
  }
  test::TFakeUserInterface ui;
  TFakeEditorServices services;
  TFakeAddressDialogs dialogs;
};

// Higher modes keep more of what was typed: 0 replaces the whole address, 1 keeps the house
// number, 2 also keeps the street, 3 keeps everything. Without the house-number field even mode 0
// leaves the typed "3" alone, as the second row shows.
TEST_F(AddressActionsTest, TheModeSaysWhatTheChosenCandidateReplaces) {
  const struct {
    int iMode;
    bool bHouseNumber;
    const char *sCountry, *sPostCode, *sCity, *sStreet, *sHouseNumber;
  } cases[] = {
      {0, true, "F", "75004", "PARIS", "RUE DE RIVOLI", "12"},
      {0, false, "F", "75004", "PARIS", "RUE DE RIVOLI", "3"},
      {1, true, "F", "75004", "PARIS", "RUE DE RIVOLI", "3"},
      {2, true, "F", "75004", "PARIS", "rivoli", "3"},
      {3, true, "F", "75", "paris", "rivoli", "3"},
  };
  services.answer = std::vector<TAddressCandidate>{test::ParisCandidate(88)};
  for (const auto& c : cases) {
    // GeocodePanel writes into the panel, so each case needs a newly typed one; otherwise the
    // "PARIS" of an earlier case would hide what mode 3 keeps.
    TAddressPanel panel = Typed(c.bHouseNumber);
    int iScore = 0;
    dialogs.iModeAnswer = c.iMode;
    EXPECT_EQ(GeocodePanel(panel, iScore, services, dialogs), "");
    EXPECT_EQ(panel.sPostCode, c.sPostCode) << c.iMode;
    EXPECT_EQ(panel.sCity, c.sCity) << c.iMode;
    EXPECT_EQ(panel.sStreet, c.sStreet) << c.iMode;
    EXPECT_EQ(panel.sHouseNumber, c.sHouseNumber) << c.iMode;
    // The position and the score, whatever the mode.
    EXPECT_EQ(panel.labLatitude, "48.85571");
    EXPECT_EQ(panel.labLongitude, "2.35422");
    EXPECT_EQ(panel.labQuality, "88%");
    EXPECT_EQ(iScore, 88);
  }
  // Only the resource editor's panels send their house number.
  EXPECT_EQ(services.geocodeCalls[0].sHouseNumber, "3");
  // Calls are recorded in case order, so index 1 is the row without the field: its panel still
  // holds "3", but the request goes out without it.
  EXPECT_EQ(services.geocodeCalls[1].sHouseNumber, "");
}

// Runs the ways out in order on one panel: blank city, no answer, empty list, dialog closed. The
// score of 5 is checked once at the end, which covers all four calls.
TEST_F(AddressActionsTest, GeocodingWithoutACityOrAnAnswerOrAChoiceChangesNothing) {
  TAddressPanel panel = Typed(false);
  // A city made only of blanks counts as empty, and the check comes before the service is called.
  panel.sCity = "  ";
  int iScore = 5;
  EXPECT_EQ(GeocodePanel(panel, iScore, services, dialogs), kFocusCity);
  EXPECT_TRUE(services.geocodeCalls.empty());
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].sText, "Le nom de la ville ne peut pas être vide.");

  panel.sCity = "paris";
  EXPECT_EQ(GeocodePanel(panel, iScore, services, dialogs), "");  // no answer: no dialog
  EXPECT_TRUE(dialogs.shown.empty());
  services.answer = std::vector<TAddressCandidate>{};  // an empty list is still shown
  GeocodePanel(panel, iScore, services, dialogs);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_TRUE(dialogs.shown[0].empty());
  services.answer = std::vector<TAddressCandidate>{test::ParisCandidate()};
  dialogs.iChosen = -1;  // closed without "Valider"
  GeocodePanel(panel, iScore, services, dialogs);
  EXPECT_EQ(iScore, 5);
  EXPECT_EQ(panel.labLatitude, "");
  EXPECT_EQ(panel.sCity, "paris");
}

// A candidate with no position (NaN, out of range) or a score outside 0..100 is none: it is not
// offered, so choosing cannot show it as a position or store its score.
TEST_F(AddressActionsTest, ACandidateWithoutAPositionOrAScoreInRangeIsNotOffered) {
  // Starts from a valid candidate, so each bad entry differs from it only in position or score.
  auto at = [](double dLati, double dLongi, int iScore) {
    TAddressCandidate c = test::ParisCandidate(iScore);
    c.dLatitude = dLati;
    c.dLongitude = dLongi;
    return c;
  };
  // Six entries break one limit each, for instance latitude 95 above 90 or score 101 above 100.
  // Only the last, with score 70, may reach the dialog.
  services.answer = std::vector<TAddressCandidate>{
      at(std::nan(""), 2.35, 90), at(48.85, INFINITY, 90), at(95, 2.35, 90),        at(48.85, 200, 90),
      at(48.85, 2.35, -5),        at(48.85, 2.35, 101),    test::ParisCandidate(70)};
  TAddressPanel panel = Typed(false);
  int iScore = 0;
  GeocodePanel(panel, iScore, services, dialogs);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  ASSERT_EQ(dialogs.shown[0].size(), 1u);
  EXPECT_EQ(dialogs.shown[0][0].iScore, 70);
  EXPECT_EQ(panel.labLatitude, "48.85571");
  EXPECT_EQ(iScore, 70);
}

TEST_F(AddressActionsTest, ModifyingTheCoordinatesGivesScore100AndTheAddressOfThePosition) {
  TAddressPanel panel = Typed(true);
  // Only the latitude is unreadable text here; the longitude label is still empty. This gives the
  // preset 0/0, unlike two empty labels, which give -91/-181.
  panel.labLatitude = "-";
  int iScore = 40;
  dialogs.coordAnswer.reset();
  EXPECT_FALSE(ModifyPanelCoordinates(panel, iScore, services, dialogs));
  ASSERT_EQ(dialogs.coordPresets.size(), 1u);
  EXPECT_EQ(dialogs.coordPresets[0], std::make_pair(0.0, 0.0));  // an unreadable label presets 0/0
  EXPECT_EQ(iScore, 40);

  dialogs.coordAnswer = std::make_pair(45.76, 4.835);
  // The numbers in this answer are zeros, yet the panel must show 45.76 and 100%: position and
  // score come from the dialog, and only the address comes from the reverse lookup.
  services.reverse = TAddressCandidate{"F", "69002", "LYON", "PLACE BELLECOUR", "", 0, 0, 0};
  EXPECT_TRUE(ModifyPanelCoordinates(panel, iScore, services, dialogs));
  EXPECT_EQ(iScore, 100);
  EXPECT_EQ(panel.labLatitude, "45.76000");
  EXPECT_EQ(panel.labLongitude, "4.83500");
  EXPECT_EQ(panel.labQuality, "100%");
  EXPECT_EQ(panel.sCity, "LYON");
  EXPECT_EQ(panel.sStreet, "PLACE BELLECOUR");
  // The empty house number of the answer replaces the typed "3", which belonged to the former
  // address.
  EXPECT_EQ(panel.sHouseNumber, "");
  EXPECT_EQ(dialogs.coordPresets[1], std::make_pair(0.0, 0.0));

  // Without a reverse answer the typed address stays.
  services.reverse.reset();
  panel.sCity = "tapé";
  EXPECT_TRUE(ModifyPanelCoordinates(panel, iScore, services, dialogs));
  EXPECT_EQ(panel.sCity, "tapé");
  EXPECT_EQ(dialogs.coordPresets[2], std::make_pair(45.76, 4.835));
}

TEST_F(AddressActionsTest, APositionNotSetShowsEmptyAndIsStoredAsNotSet) {
  TAddressPanel panel = Typed(false);
  EXPECT_EQ(panel.labLatitude, "");
  EXPECT_EQ(panel.labLongitude, "");
  double dLati = 0, dLongi = 0;
  // The variables start at 0 to prove that a failed read still writes -91/-181 into them instead
  // of leaving them untouched.
  EXPECT_FALSE(panel.ReadPosition(dLati, dLongi));
  // Not 0 / 0: a save keeps the step, client or resource "not geocoded".
  EXPECT_EQ(std::make_pair(dLati, dLongi), std::make_pair(-91.0, -181.0));
  // The coordinate dialog opens on the same position, empty.
  dialogs.coordAnswer.reset();
  int iScore = 0;
  ModifyPanelCoordinates(panel, iScore, services, dialogs);
  ASSERT_EQ(dialogs.coordPresets.size(), 1u);
  EXPECT_EQ(dialogs.coordPresets[0], std::make_pair(-91.0, -181.0));
  TEditCoordPresenter coord;
  coord.SetInitialValues(0, -91, -181);
  EXPECT_EQ(coord.ed1, "");
  EXPECT_EQ(coord.ed2, "");
  // A real position on the edge of the valid range still shows.
  panel.ShowPosition(-90, -180, 100);
  EXPECT_EQ(panel.labLatitude, "-90.00000");
  EXPECT_EQ(panel.labLongitude, "-180.00000");
}

TEST_F(AddressActionsTest, TheMapIsCentredOnlyOnANumericPosition) {
  TAddressPanel panel = Typed(false);
  panel.labLatitude = "-";
  panel.labLongitude = "-";
  ShowPanelOnMap(panel, services);
  EXPECT_TRUE(services.centered.empty());
  panel.ShowPosition(48.5, 2.25, 90);
  ShowPanelOnMap(panel, services);
  ASSERT_EQ(services.centered.size(), 1u);
  EXPECT_EQ(services.centered[0], std::make_tuple(48.5, 2.25, 12));
}

// Displaying a list preselects row 0, so a click without a prior choice has a row to work on. With
// no rows the same click leaves iResult at 0.
TEST(AddressSelection, RowsFirstChosenAndAnEmptyListValidatesNothing) {
  TAddressSelectionPresenter p;
  TAddressCandidate second = test::ParisCandidate(70);
  second.sCity = "PARIS 04";
  p.DisplayAddress({test::ParisCandidate(96), second});
  ASSERT_EQ(p.rows.size(), 2u);
  EXPECT_EQ(p.rows[0],
            (std::array<std::string, 8>{"96", "F", "75004", "PARIS", "RUE DE RIVOLI", "12", "48.85571", "2.35422"}));
  EXPECT_EQ(p.iSelected, 0);
  EXPECT_EQ(p.rgMode, amWithoutNumber);
  p.Select(1);
  p.btValidClick();
  EXPECT_EQ(p.iResult, 1);
  EXPECT_EQ(p.iSelected, 1);

  TAddressSelectionPresenter empty;
  empty.DisplayAddress({});
  empty.btValidClick();
  EXPECT_EQ(empty.iResult, 0);
}

// French points in WGS84 degrees.
constexpr std::pair<double, double> kFrenchPoints[] = {
    {48.8566, 2.3522},  {50.6292, 3.0573}, {49.2583, 4.0317}, {48.5734, 7.7521},
    {47.2184, -1.5536}, {43.2965, 5.3698}, {42.6887, 2.8948}, {48.3904, -4.4861},
};

// Each type change converts the text in the edits, so the trip through whole metres loses
// precision. Half a metre is about 4.5e-6 degrees of latitude, plus 5e-6 for the fifth decimal:
// 9.5e-6. A degree of longitude is shorter on the ground, so the same half metre uses up more of
// the tolerance.
TEST(EditCoord, BothLambertTypesRoundTripWithinTheShownDecimals) {
  for (int iType : {ctLambertI, ctLambertIIe}) {
    for (const auto& [dLat, dLon] : kFrenchPoints) {
      TEditCoordPresenter p;
      p.SetInitialValues(0, dLat, dLon);
      p.cbTypeChange(iType);
      EXPECT_EQ(p.lab1, "X");
      p.cbTypeChange(ctWGS84);
      EXPECT_EQ(p.lab1, "Latitude");
      // Half a metre of the whole-metre value plus half the last decimal shown.
      EXPECT_NEAR(std::stod(p.ed1), dLat, 1.2e-5) << iType;
      EXPECT_NEAR(std::stod(p.ed2), dLon, 1.2e-5) << iType;
    }
  }
}

// The northings differ by 2428696 - 1128460 = 1300236 m. With a tolerance of 2 m, a plain offset
// of 1300000 m would miss by 236 m and fail.
TEST(EditCoord, LambertOneIsItsOwnProjection) {
  // Paris in Lambert I lies 1300 km below its Lambert IIe northing, not a zone shift away.
  TEditCoordPresenter p;
  p.SetInitialValues(0, 48.8566, 2.3522);
  p.cbTypeChange(ctLambertI);
  EXPECT_NEAR(std::stoi(p.ed1), 601152, 2);
  EXPECT_NEAR(std::stoi(p.ed2), 1128460, 2);
  p.cbTypeChange(ctLambertIIe);  // converted from Lambert I
  EXPECT_NEAR(std::stoi(p.ed1), 601152, 2);
  EXPECT_NEAR(std::stoi(p.ed2), 2428696, 2);
}

// The limits themselves are accepted (-90 and 180), and blanks around a number are ignored. The
// box names the field that failed, as X or Y for the Lambert types; "6O1152" holds the letter O,
// not a zero.
TEST(EditCoord, ValiderReadsTheValuesOrStaysOpenWithItsBox) {
  const struct {
    int iType;
    const char *s1, *s2;
    bool bClose;
    const char* sBox;
    double dLat, dLon;
  } cases[] = {
      {ctWGS84, " 48.5 ", "2.25", true, "", 48.5, 2.25},
      {ctWGS84, "-90", "180", true, "", -90, 180},
      {ctWGS84, "4a", "2", false, "La valeur de la latitude est incorrecte", 0, 0},
      {ctWGS84, "90.5", "2", false, "La valeur de la latitude est incorrecte", 0, 0},
      {ctWGS84, "45", "-180.01", false, "La valeur de la longitude est incorrecte", 0, 0},
      {ctWGS84, "45", "", false, "La valeur de la longitude est incorrecte", 0, 0},
      {ctLambertI, "601152", "1128460", true, "", 48.8566, 2.3522},
      {ctLambertIIe, "601152", "2428696", true, "", 48.8566, 2.3522},
      {ctLambertIIe, "6O1152", "2428696", false, "La valeur de X est incorrecte", 0, 0},
      {ctLambertI, "601152", "", false, "La valeur de Y est incorrecte", 0, 0},
  };
  for (const auto& c : cases) {
    // A new fake for each case keeps the count of boxes at 0 or 1.
    test::TFakeUserInterface ui;
    TEditCoordPresenter p;
    p.SetInitialValues(0, 0, 0);
    // The type must be set before the edits are filled, because changing it converts and rewrites
    // their text.
    p.cbTypeChange(c.iType);
    p.ed1 = c.s1;
    p.ed2 = c.s2;
    const TDialogAnswer a = p.btValidClick();
    EXPECT_EQ(a.bClose, c.bClose) << c.s1 << " " << c.s2;
    if (c.bClose) {
      EXPECT_TRUE(ui.boxes.empty());
      // 1e-4 degrees is about 11 m of latitude, enough to absorb the whole-metre Lambert input.
      EXPECT_NEAR(p.dlatiValidated, c.dLat, 1e-4) << c.s1;
      EXPECT_NEAR(p.dlongiValidated, c.dLon, 1e-4) << c.s2;
    } else {
      ASSERT_EQ(ui.boxes.size(), 1u) << c.s1;
      EXPECT_EQ(ui.boxes[0].sText, c.sBox);
      // This also holds when only the longitude is wrong: 45 with "-180.01" does not hand back the
      // good latitude.
      EXPECT_EQ(p.dlatiValidated, 0);  // nothing far off is handed back
    }
  }
}

// Backspace has to pass, or typed text could not be deleted. The decimal point passes in degrees
// only, since Lambert values are whole metres, and the comma is refused as a decimal sign.
TEST(EditCoord, TheKeyFilterFollowsTheType) {
  TEditCoordPresenter p;
  for (char c : std::string("0189+-\b.")) EXPECT_TRUE(p.AcceptsKey(c)) << c;
  for (char c : std::string("a,e ")) EXPECT_FALSE(p.AcceptsKey(c)) << c;
  p.cbTypeChange(ctLambertI);
  EXPECT_FALSE(p.AcceptsKey('.'));
  EXPECT_TRUE(p.AcceptsKey('7'));
}

}  // namespace
}  // namespace tarnivo
