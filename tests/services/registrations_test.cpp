/*
 * Checks that the start-up registration fills the shared type registry with both map services, and
 * that running it twice does no harm.
 */
#include <gtest/gtest.h>

#include "platform/soap/soap.h"
#include "services/registrations.h"
#include "services/ws_getmap.h"
#include "services/ws_orvanet.h"

using namespace tarnivo;

TEST(ServiceRegistrations, MapBindingTypesAndInterfaceAfterStartUp) {
  RegisterServiceTypes();
  RegisterServiceTypes();  // a second call registers nothing again
  const TTypeRegistration* reg = RemTypeRegistry().FindByName(kWS_GetMapNamespace, "Point");
  ASSERT_TRUE(reg);
  // Compared by address: the registry must refer to the type's own description.
  EXPECT_EQ(reg->pClass, &Point::TypeInfo());
  const TSoapInterfaceInfo* iface = RemTypeRegistry().FindInterface("WS_GetMapSoap");
  ASSERT_TRUE(iface);
  ASSERT_EQ(iface->operations.size(), 15u);
  EXPECT_EQ(iface->Operation("GeocodeEx").sAction, kWS_GetMapNamespace + "GeocodeEx");
  EXPECT_EQ(iface->Operation("GeocodeEx").sResultName, "GeocodeExResult");
  // An operation without a return value has no result name. One that returns a plain boolean has a
  // required result, since there is no null to stand for a missing one.
  EXPECT_TRUE(iface->Operation("ActiveTimerCarto").sResultName.empty());
  EXPECT_FALSE(iface->Operation("GetActiveTimerCarto").bResultOptional);
  const TTypeRegistration* name = RemTypeRegistry().FindClass(XZYLGeoPoint::TypeInfo());
  ASSERT_TRUE(name);
  // The lookup goes by the XML name "name", while the C++ member is called name_.
  EXPECT_NE(XZYLGeoPoint::TypeInfo().FindMember("name"), nullptr);
  // The geocoding service is bound at start as well, not at its first call.
  const TSoapInterfaceInfo* orvanet = RemTypeRegistry().FindInterface("WS_OrvanetSoap");
  ASSERT_TRUE(orvanet);
  EXPECT_EQ(orvanet->operations.size(), 35u);
  EXPECT_TRUE(RemTypeRegistry().FindByName(kWS_OrvanetNamespace, "ORL_GeocodeResponse"));
}
