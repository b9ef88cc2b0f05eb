#include <gtest/gtest.h>

#include "Commun/u_wszyl_general_services.h"
#include "Commun/u_zyl_tomtomwork_type.h"
#include "fakes/demo_webfleet.h"
#include "platform/ini_file.h"
#include "services/ttw_actions.h"
#include "test_support.h"

namespace tarnivo {
namespace {

class DemoWebfleetTest : public test::DatabaseTest {
protected:
  ~DemoWebfleetTest() override { SetTTWSettings(previous_); }
  TTWEndpointSettings previous_ = TTWSettings();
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
  const auto calls = demo.Server().Calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[3].Action(), "updateOrderExtern");

  // The terminal's answer to the new order waits in the queue until it is acknowledged.
  for (int iPass = 0; iPass < 2; ++iPass) {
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

}  // namespace
}  // namespace tarnivo
