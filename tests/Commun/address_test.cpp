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
  const GeoCase cases[] = {{0, 0, false},     {0, 2.5, true},     {48.5, 0, true},    {90, 180, true},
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
  const Case cases[] = {{-1, -91, -181, 0}, {-1, 48.5, 2.25, -1}, {-1, 0, 0, 0}, {7, -91, -181, 7}, {-2, -91, -181, -2}};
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
  a.Assign(nullptr);
  EXPECT_EQ(a.sLocality, "Lyon");
  EXPECT_EQ(a.iId, -1);
}

}  // namespace
}  // namespace tarnivo
