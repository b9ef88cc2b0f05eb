#include <gtest/gtest.h>

#include "Commun/u_zyl_address.h"

namespace tarnivo {
namespace {

TEST(AddressData, Defaults) {
  TZYLAddressData a;
  EXPECT_EQ(a.iId, -1);
  EXPECT_EQ(a.sAddress1, " ");
  EXPECT_EQ(a.sLocality, " ");
  EXPECT_EQ(a.sCountry, "F");
  EXPECT_EQ(a.sStatus, "U");
  EXPECT_EQ(a.dLati, -91);
  EXPECT_EQ(a.dLongi, -181);
  EXPECT_EQ(a.iQualityGeo, -1);
  EXPECT_FALSE(a.IsGeocoded());
}

struct GeoCase {
  double dLat, dLon;
  bool bGeocoded;
};

TEST(AddressData, IsGeocodedBounds) {
  const GeoCase cases[] = {{0, 0, false},     {0, 2.5, true},      {48.5, 0, true},    {90, 180, true},
                           {-90, -180, true}, {90.0001, 0, false}, {0, -180.5, false}, {-91, -181, false}};
  for (const auto& c : cases) {
    TZYLAddressData a;
    a.dLati = c.dLat;
    a.dLongi = c.dLon;
    EXPECT_EQ(a.IsGeocoded(), c.bGeocoded) << c.dLat << "," << c.dLon;
  }
}

TEST(AddressData, AssignGivesANeverStoredUngeocodedCopyTheIdZero) {
  struct Case {
    int iId;
    double dLat, dLon;
    int iExpectedId;
  };
  const Case cases[] = {
      {-1, -91, -181, 0}, {-1, 48.5, 2.25, -1}, {-1, 0, 0, 0}, {7, -91, -181, 7}, {-2, -91, -181, -2}};
  for (const auto& c : cases) {
    TZYLAddressData src;
    src.iId = c.iId;
    src.dLati = c.dLat;
    src.dLongi = c.dLon;
    src.sAddress1 = "1 rue Haute";
    src.sAddress3 = "bat C";
    src.sZipCode = "75001";
    src.sCountry = "B";
    src.sStatus = "A";
    src.iQualityGeo = 80;
    src.Tag = 5;
    TZYLAddressData dst;
    dst.Assign(&src);
    EXPECT_EQ(dst.iId, c.iExpectedId) << c.iId << " " << c.dLat;
    EXPECT_EQ(dst.sAddress1, "1 rue Haute");
    EXPECT_EQ(dst.sAddress3, "bat C");
    EXPECT_EQ(dst.sZipCode, "75001");
    EXPECT_EQ(dst.sCountry, "B");
    EXPECT_EQ(dst.sStatus, "A");
    EXPECT_EQ(dst.iQualityGeo, 80);
    EXPECT_EQ(dst.Tag, 5);
    EXPECT_EQ(dst.dLati, c.dLat);
  }
}

TEST(AddressData, AssignFromNullChangesNothing) {
  TZYLAddressData a;
  a.sLocality = "Lyon";
  a.Assign(static_cast<const TZYLAddressData*>(nullptr));
  EXPECT_EQ(a.sLocality, "Lyon");
  EXPECT_EQ(a.iId, -1);
}

}  // namespace
}  // namespace tarnivo

namespace tarnivo {
namespace {

TEST(CitySoundex, Codes) {
  struct Case {
    const char* sName;
    const char* sCode;
  };
  const Case cases[] = {
      {"Saint-Étienne", "S533500000"},  // hyphen read as a blank; É is no letter a..z: it breaks runs
      {"Saint Étienne", "S533500000"},
      {"L'Isle-Adam", "L243500000"},  // apostrophe too
      {"L Isle Adam", "L243500000"},
      {"Ashcraft", "A261300000"},  // H does not end the run of S and C
      {"Ackwsen", "A250000000"},   // nor does W
      {"Tymczak", "T522000000"},   // a vowel ends a run: the K after A counts again
      {"Pfister", "P236000000"},   // the first letter's code opens the run: F adds nothing
      {"Lloyd", "L300000000"},
      {"paris", "P620000000"},  // a lower-case first letter is upper-cased
      {"  Paris ", "P620000000"},
      {"1er arrondissement", "1665325530"},    // a non-letter first character is kept and opens no run
      {"Ébreuil", "É164000000"},               // a first character of several bytes is kept whole
      {"Montbrison-Kerguelen", "M531625262"},  // more than nine codes: cut at ten characters
      {"", ""},                                // nothing to code: matches no commune
      {"   ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CitySoundex(c.sName), c.sCode) << c.sName;
}

TEST(AddressPlain, DefaultsHaveABlankCountry) {
  TZYLAddress a;
  EXPECT_EQ(a.iId, -1);
  EXPECT_EQ(a.sCountry, " ");
  EXPECT_EQ(a.sAddress3, " ");
  EXPECT_EQ(a.sStatus, "U");
  EXPECT_EQ(a.dLati, -91);
  EXPECT_EQ(a.dLongi, -181);
  EXPECT_EQ(a.iQualityGeo, -1);
  a.sCountry = "B";
  a.iId = 4;
  a.Init();
  EXPECT_EQ(a.sCountry, " ");
  EXPECT_EQ(a.iId, -1);
}

TEST(AddressPlain, IsCoordinateGeocodedWantsBothCoordinatesNonZero) {
  const GeoCase cases[] = {{0, 0, false},   {0, 2.5, false},   {48.5, 0, false}, {48.5, 2.5, true},
                           {90, 180, true}, {-90, -180, true}, {90.5, 2, false}, {-91, -181, false}};
  for (const auto& c : cases) {
    TZYLAddress a;
    a.dLati = c.dLat;
    a.dLongi = c.dLon;
    EXPECT_EQ(a.IsCoordinateGeocoded(), c.bGeocoded) << c.dLat << "," << c.dLon;
  }
}

TEST(AddressPlain, AssignGivesANeverStoredAddressWithAPositionTheIdZero) {
  struct Case {
    int iId;
    double dLat, dLon;
    int iExpectedId;
  };
  // The plain class's rule is the record's turned round: a position other than -91/-181.
  const Case cases[] = {
      {-1, -91, -181, -1}, {-1, 48.5, 2.25, 0}, {-1, -91, 2.25, -1}, {-1, 0, 0, 0}, {7, 48.5, 2.25, 7}};
  for (const auto& c : cases) {
    TZYLAddressData src;
    src.iId = c.iId;
    src.dLati = c.dLat;
    src.dLongi = c.dLon;
    src.sAddress3 = "bat C";
    src.sStatus = "C";
    src.iQualityGeo = 50;
    TZYLAddress plain;
    plain.Assign(&src);
    EXPECT_EQ(plain.iId, c.iExpectedId) << c.iId << " " << c.dLat << "," << c.dLon;
    EXPECT_EQ(plain.sAddress3, "bat C");
    EXPECT_EQ(plain.sCountry, "F");
    EXPECT_EQ(plain.iQualityGeo, 50);
    TZYLAddressData back;
    back.Assign(&plain);
    EXPECT_EQ(back.sStatus, "C");
  }
  TZYLAddress untouched;
  untouched.sLocality = "Lyon";
  untouched.Assign(static_cast<const TZYLAddressData*>(nullptr));
  untouched.Assign(static_cast<const TZYLAddress*>(nullptr));
  EXPECT_EQ(untouched.sLocality, "Lyon");
}

}  // namespace
}  // namespace tarnivo
