/*
 * Runs address geocoding against a local HTTP server that plays the SOAP service and checks which
 * candidates come back. The fixture points the data module's proxy at that server. Reply sets the
 * canned answer, and GeocodeEx then sends its request and parses that answer, so each call needs
 * its Reply first.
 */
#include "dialogs/editor_services.h"

#include <gtest/gtest.h>

#include "data/d_data.h"
#include "fakes/demo_orvanet.h"
#include "fakes/http_server.h"
#include "fakes/ui_fake.h"
#include "platform/soap/transport.h"
#include "services/registrations.h"
#include "test_support.h"

namespace tarnivo {
namespace {

const test::TDemoAddress kRivoli{"rue de Rivoli", "75001", "Paris", 48.8600, 2.3410};
const test::TDemoAddress kLepic{"rue Lepic", "75018", "Paris", 48.8865, 2.3340};

struct EditorServicesTest : test::DatabaseTest {
  EditorServicesTest() {
    RegisterServiceTypes();
    dm.HTTPRIO_ORL = std::make_shared<TSoapProxy>();
    dm.HTTPRIO_ORL->SetURL(server.Url(test::kDemoOrvanetPath));
  }
  // Wraps the given items in an answer that reports success, error code 0 with HTTP 200. Calling
  // it again replaces the answer for the same path.
  void Reply(const std::string& sCandidates) {
    server.Route(test::kDemoOrvanetPath,
                 test::CannedReply::Body(test::OrvanetAnswer("ORLGeocode", "<iErrorCode>0</iErrorCode><adressesgeocoded>" +
                                                                              sCandidates + "</adressesgeocoded>"),
                                         200, "application/soap+xml; charset=utf-8"));
  }
  test::TFakeUserInterface ui;
  test::FakeHttpServer server;
  TdmData dm;
  // Built from dm, so it must stay declared below it.
  TDataModuleEditorServices services{dm};
};

// Nil items of the answer are no candidates; the others keep their order.
TEST_F(EditorServicesTest, GeocodingLeavesNilResultsOut) {
  const std::string sNil = "<ORL_AddressGeocoded xmlns:i='http://www.w3.org/2001/XMLSchema-instance' i:nil='true'/>";
  // Four items with a nil before each real one: kLepic, fourth in the answer, must come out at
  // index 1.
  Reply(sNil + test::OrvanetCandidate(kRivoli, 80, "3") + sNil + test::OrvanetCandidate(kLepic, 40));
  const auto candidates = services.GeocodeEx("FR", "75001", "3", "rue de Rivoli", "Paris");
  ASSERT_TRUE(candidates);
  ASSERT_EQ(candidates->size(), 2u);
  EXPECT_EQ((*candidates)[0].sStreet, "rue de Rivoli");
  EXPECT_EQ((*candidates)[0].sHouseNumber, "3");
  EXPECT_EQ((*candidates)[0].dLatitude, kRivoli.dLati);
  EXPECT_EQ((*candidates)[0].iScore, 80);
  EXPECT_EQ((*candidates)[1].sStreet, "rue Lepic");

  Reply(sNil);
  const auto none = services.GeocodeEx("FR", "75001", "", "rue de Rivoli", "Paris");
  // An answer of nil items alone is still a success: the result is set and its list is empty.
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

}  // namespace
}  // namespace tarnivo
