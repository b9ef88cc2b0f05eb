/*
 * Runs the WEBFLEET client end to end against a demonstration peer that a program folder is
 * pointed at. PointFolderAt has to come first, because FillConfigValues and LoadTomTomWorkSettings
 * then turn the folder's configuration into the settings the client calls work with. One test
 * follows two vehicles, an order and its queued answer; the other sends an itinerary order through
 * the HTTPS relay. The fixture puts the shared endpoint and transport settings back afterwards.
 */
#include <gtest/gtest.h>

#include "Commun/u_wszyl_general_services.h"
#include "Commun/u_zyl_tomtomwork_type.h"
#include "fakes/demo_webfleet.h"
#include "platform/ini_file.h"
#include "services/ttw_actions.h"
#include "services/ttw_transport.h"
#include "test_support.h"

namespace tarnivo {
namespace {

// Both settings outlive a single test, so the fixture takes a copy while it is constructed, before
// the test body can change them, and its destructor restores them even when an ASSERT ends the
// body early.
class DemoWebfleetTest : public test::DatabaseTest {
protected:
  ~DemoWebfleetTest() override {
    SetTTWSettings(previous_);
    SetTTWTransport(transport_);
  }
  TTWEndpointSettings previous_ = TTWSettings();
  TTWTransportSettings transport_ = TTWTransport();
};

TEST_F(DemoWebfleetTest, AFolderPointedAtThePeerSeesTheTwoVehicles) {
  test::TDemoWebfleet demo(test::TDemoWebfleetAccount{.sPassword = "pw23456789"});
  demo.PointFolderAt(dir.str());

  const TIniFile ini(dir.file("tarnivo.ini"));
  EXPECT_EQ(ini.ReadString("Embedded System", "Type"), "2");
  EXPECT_EQ(ini.ReadString("TomTomConnect", "Account"), "DEMO");
  EXPECT_EQ(ini.ReadString("TomTomConnect", "UserLogin"), "demo");
  EXPECT_EQ(ini.ReadString("TomTomConnect", "Password"), "pw23456789");

  FillConfigValues();
  LoadTomTomWorkSettings();
  EXPECT_EQ(TTWSettings().sPostUrl, demo.ExternUrl());
  auto list = TTWShowObject("DEMO", "demo", "pw23456789", "", "", "");
  ASSERT_EQ(list->ErrorId, "0") << list->ErrorString;
  ASSERT_EQ(list->Count(), 2);
  EXPECT_EQ(list->GetItem(0)->sObjectNo, "101");
  EXPECT_EQ(list->GetItem(1)->sObjectName, "VL 102");
  EXPECT_NEAR(list->GetItem(1)->dLatitude, 48.9062, 1e-4);
  // A new order goes in; sending it again is refused as known and lands as an update.
  EXPECT_EQ(TTWSendOrder("DEMO", "demo", "pw23456789", "", "101", "o-1", "Livraison")->ErrorId, "0");
  EXPECT_EQ(TTWSendOrder("DEMO", "demo", "pw23456789", "", "101", "o-1", "Livraison")->ErrorId, "0");
  // One call lists the vehicles, one places the order, and the repeated order costs two, the
  // refused attempt and the update. That makes four, with the update at index 3.
  const auto calls = demo.Server().Calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[3].Action(), "updateOrderExtern");

  // The terminal's answer to the new order waits in the queue until it is acknowledged.
  for (int iPass = 0; iPass < 2; ++iPass) {
    // Popping does not remove the message: both passes must return the same single entry, and only
    // the acknowledgement below empties the queue.
    auto queue = TTWPopMessageQueue("DEMO", "demo", "pw23456789", "", 2);
    ASSERT_EQ(queue->Count(), 1);
    EXPECT_EQ(queue->GetItem(0)->sOrderNo, "o-1");
    EXPECT_EQ(queue->GetItem(0)->sObjectNo, "101");
    EXPECT_EQ(queue->GetItem(0)->iMsgClass, 11);
    EXPECT_EQ(queue->GetItem(0)->iMsgTypeShort, 760);
    EXPECT_EQ(queue->GetItem(0)->iOrderState, 101);
  }
  EXPECT_EQ(TTWAckQueueMessages("DEMO", "demo", "pw23456789", "", 2)->ErrorId, "0");
  EXPECT_EQ(TTWPopMessageQueue("DEMO", "demo", "pw23456789", "", 2)->Count(), 0);
}

TEST_F(DemoWebfleetTest, TheRelayOfTheDemonstrationCarriesTheItineraryOrders) {
  test::TDemoWebfleet demo(test::TDemoWebfleetAccount{.sPassword = "pw23456789"});
  demo.PointFolderAt(dir.str());
  FillConfigValues();
  LoadTomTomWorkSettings();
  // Stops the test here when there is no relay, since the next lines dereference the pointer.
  ASSERT_NE(demo.Relay(), nullptr);
  EXPECT_EQ(TTWSettings().sRelayUrl, demo.Relay()->Url());
  // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
  // port free.
  EXPECT_EQ(TTWSettings().sRelayUrl.rfind("https://127.0.0.1:", 0), 0u);
  // The program trusts the relay's authority through its settings file, as it reads it.
  TTWTransportSettings transport = TTWTransport();
  // Only the authority file changes in the copied transport settings; the timeouts stay as they
  // were.
  transport.sCaFile = TIniFile(dir.file("tarnivo.ini")).ReadString("TomTomConnect", "CaFile");
  SetTTWTransport(transport);
  const TTTWArrayOfWaypoint waypoints = {{48.85, 2.35, "Boulangerie", true, true}};
  const auto answer = TTWSendDestinationOrderWithWaypoints("DEMO", "demo", "pw23456789", "", "101", "iti-1", "Tournée",
                                                           1, "", "", 0, -1, "", "", 48.7467, 2.3488, "FR", "94150",
                                                           "Rungis", "1 rue de la Tour", waypoints);
  EXPECT_EQ(answer->ErrorId, "0") << answer->ErrorString;
  // One call at the relay and the same action arriving at the peer show that the order took the
  // relay path.
  ASSERT_EQ(demo.Relay()->Calls().size(), 1u);
  EXPECT_EQ(demo.Server().LastCall().Action(), "sendDestinationOrder");
}

}  // namespace
}  // namespace tarnivo
