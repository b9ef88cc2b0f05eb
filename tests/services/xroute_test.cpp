// The registration-only routing binding: its registrations meet the map binding's, its wrappers
// and fault records write their renamed members, and wrappers own their items.
#include <gtest/gtest.h>

#include "fakes/xml_tree.h"
#include "services/XRoute.h"
#include "services/ws_getmap_route_types.h"
#include "services/ws_getmap_xroute_types.h"
#include "xroute_codec_support.h"

using namespace tarnivo;
using namespace tarnivo::test;

namespace {

// Looks an entry up by its namespace and XML name. It registers first, so the result doesn't
// depend on which test ran before, and it throws on a missing entry so that the callers can use
// the reference without a null check.
const TTypeRegistration& ByName(const std::string& sNs, const std::string& sName) {
  RegisterServiceTypes();
  const TTypeRegistration* reg = RemTypeRegistry().FindByName(sNs, sName);
  if (!reg) throw std::runtime_error("nothing registered as " + sName);
  return *reg;
}

// Looks an entry up by class. This finds the entry even when the same namespace and name answer
// with another class, which ByName alone could not reveal.
const TTypeRegistration& ByClass(const TRemotableTypeInfo& type) {
  RegisterServiceTypes();
  const TTypeRegistration* reg = RemTypeRegistry().FindClass(type);
  if (!reg) throw std::runtime_error(type.sClassName + " is not registered");
  return *reg;
}

}  // namespace

// Both bindings register classes under the same namespace and name. Lookup by name must give the
// map binding's class, and lookup by class must still give each class its own pair, so this
// binding's records are written under the right names without taking over the reading of map
// answers.
TEST(XRouteRegistration, SharedNamesAnswerTheMapBindingWhileEachClassKeepsItsOwnPair) {
  struct Case {
    const TRemotableTypeInfo& xroute;  // this binding's class
    const std::string& sNs;
    const char* sName;
    const TRemotableTypeInfo& map;  // the map binding's class of the pair
  };
  // The pairs share the XML name and not always the C++ name: XRoute::Point meets Point2.
  const Case cases[] = {
      {XRoute::Route::TypeInfo(), kXRouteNamespace, "Route", Route::TypeInfo()},
      {XRoute::ExtWayPoint::TypeInfo(), kXRouteNamespace, "ExtWayPoint", ExtWayPoint::TypeInfo()},
      {XRoute::Point::TypeInfo(), kXCommonNamespace, "Point", Point2::TypeInfo()},
      {XRoute::TransientVO::TypeInfo(), kXValueObjectsNamespace, "TransientVO", TransientVO::TypeInfo()},
      {XRoute::CallerContext::TypeInfo(), kXBaseServicesNamespace, "CallerContext", CallerContext::TypeInfo()},
      {XRoute::OID::TypeInfo(), kXPersistentObjectsNamespace, "OID", OID::TypeInfo()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sName);
    const TTypeRegistration& own = ByClass(c.xroute);
    EXPECT_EQ(own.sNamespace, c.sNs);
    EXPECT_EQ(own.sXmlName, c.sName);
    EXPECT_EQ(own.pClass, &c.xroute);
    EXPECT_EQ(ByName(c.sNs, c.sName).pClass, &c.map);
  }
  // Enumerations and lists of the same names too.
  EXPECT_EQ(ByName(kXRouteNamespace, "Currency").pEnum, &EnumTypeInfo(Currency{}));
  // The lookup by enumeration still finds this binding's own entry, although the name alone leads
  // to the map's.
  EXPECT_EQ(RemTypeRegistry().FindEnum(EnumTypeInfo(XRoute::Currency{}))->sXmlName, "Currency");
  EXPECT_EQ(ByName(kXWrapperTypesNamespace, "ArrayOfInt").pArray, &ArrayOfInt());
  // In this binding ArrayOfInt is a wrapper class with type information, while the map binding
  // describes it as an array; one is therefore looked up by class and the other compared through
  // pArray.
  EXPECT_EQ(ByClass(XRoute::ArrayOfInt::TypeInfo()).sNamespace, kXWrapperTypesNamespace);
}

// The declared type is only TransientVO, so the class to build comes from i:type and the lookup by
// name. Were this binding to win that lookup, map callers would get a record of a different class.
TEST(XRouteRegistration, AMapAnswerNamingRouteIsBuiltFromTheMapBinding) {
  auto route = DecodeAs<TRemotable>("<r xmlns:x='" + kXRouteNamespace +
                                        "' xmlns:i='http://www.w3.org/2001/XMLSchema-instance' i:type='x:Route'>"
                                        "<wrappedStations><WayPoint accDist='10'/></wrappedStations></r>",
                                    TransientVO::TypeInfo());
  ASSERT_TRUE(route);
  // The exact type is settled first, because the static_cast below is unchecked.
  ASSERT_EQ(&route->GetTypeInfo(), &Route::TypeInfo());
  EXPECT_EQ(static_cast<Route&>(*route).wrappedStations[0]->accDist, 10);
}

// A twin is a class that derives from its base and is registered under the base's XML name, for
// example calculateRoute2 as calculateRoute. Lookup by name must yield the base, which depends on
// the base being registered first.
TEST(XRouteRegistration, TwinsResolveToTheBaseRegisteredFirst) {
  struct Case {
    const TRemotableTypeInfo& twin;
    const TRemotableTypeInfo& base;
  };
  const Case cases[] = {
      {XRoute::XRouteException2::TypeInfo(), XRoute::XRouteException::TypeInfo()},
      {XRoute::BaseException2::TypeInfo(), XRoute::BaseException::TypeInfo()},
      {XRoute::ParameterNotSetException2::TypeInfo(), XRoute::ParameterNotSetException::TypeInfo()},
      {XRoute::calculateRoute2::TypeInfo(), XRoute::calculateRoute::TypeInfo()},
      {XRoute::calculateMatrixInfoResponse2::TypeInfo(), XRoute::calculateMatrixInfoResponse::TypeInfo()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.twin.sClassName);
    const TTypeRegistration& twin = ByClass(c.twin);
    EXPECT_EQ(twin.pClass, &c.twin);
    EXPECT_EQ(twin.sXmlName, c.base.sClassName);
    // The same pair that the twin's own entry carries leads back to the base class.
    EXPECT_EQ(ByName(twin.sNamespace, twin.sXmlName).pClass, &c.base);
    EXPECT_TRUE(c.twin.DerivesFrom(c.base));
  }
  // The fault hierarchy carries the base fault's members.
  EXPECT_NE(XRoute::XRouteException2::TypeInfo().FindMember("stackElement"), nullptr);
  EXPECT_EQ(ByClass(XRoute::calculateRoute2::TypeInfo()).sNamespace, XRoute::kNsXRouteTypes);
}

TEST(XRouteRegistration, InterfaceAndItsSixOperations) {
  RegisterServiceTypes();
  const TSoapInterfaceInfo* iface = RemTypeRegistry().FindInterface("XRouteWS");
  ASSERT_TRUE(iface);
  EXPECT_EQ(iface->sNamespace, XRoute::kNsXRouteService);
  EXPECT_EQ(iface->sEncoding, "UTF-8");
  EXPECT_EQ(iface->eStyle, TSoapStyle::ssDocumentLiteral);
  std::vector<std::string> names;
  for (const TSoapOperationInfo& op : iface->operations) {
    names.push_back(op.sName);
    EXPECT_EQ(op.sAction, "");
  }
  // The comparison covers the order as well as the names, so a new or moved operation fails here.
  EXPECT_EQ(names, (std::vector<std::string>{"calculateExtendedRoute", "calculateIsochrones", "calculateMatrixInfo",
                                             "calculateReachableObjects", "calculateRoute", "calculateRouteInfo"}));
  // The argument is called parameters1 in the code and parameters on the wire.
  for (const XRoute::TArgumentName& a : XRoute::XRouteWSArgumentNames()) {
    EXPECT_EQ(a.sInternal, "parameters1");
    EXPECT_EQ(a.sExternal, "parameters");
  }
  // Guards the loop above, which would pass without checking anything if the list were empty.
  EXPECT_EQ(XRoute::XRouteWSArgumentNames().size(), iface->operations.size());
}

TEST(XRouteWrappers, ItemsAreElementsNamedAfterTheMemberDirectlyInTheWrapper) {
  XRoute::ArrayOfString texts;
  texts.String_.SetList({"a", ""});
  EXPECT_TRUE(SameXmlTree("<r><String>a</String><String/></r>", EncodeAlone(texts)));

  XRoute::ArrayOfRouteInfo infos;
  // Add takes ownership of the item. A null is accepted too: it is written as a nil element and
  // read back as null, so the positions of the other items stay the same.
  infos.RouteInfo.Add(std::make_unique<XRoute::RouteInfo>());
  infos.RouteInfo.Add(nullptr);
  const std::string xml = EncodeAlone(infos);
  EXPECT_TRUE(SameXmlTree(
      "<r xmlns:i='http://www.w3.org/2001/XMLSchema-instance'><RouteInfo/><RouteInfo i:nil='true'/></r>", xml));
  auto back = DecodeAs<XRoute::ArrayOfRouteInfo>(xml);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->RouteInfo.Len(), 2u);
  EXPECT_NE(back->RouteInfo.Get(0), nullptr);
  EXPECT_EQ(back->RouteInfo.Get(1), nullptr);

  auto levels =
      DecodeAs<XRoute::ArrayOfTurnWeight>("<r><TurnWeight>NORMAL</TurnWeight><TurnWeight>STRONG</TurnWeight></r>");
  ASSERT_TRUE(levels);
  // The XML value NORMAL belongs to the enumerator NORMAL2, so the C++ name differs from the text
  // in the answer.
  EXPECT_EQ(levels->TurnWeight.List(),
            (std::vector<XRoute::TurnWeight>{XRoute::TurnWeight::NORMAL2, XRoute::TurnWeight::STRONG}));
  EXPECT_TRUE(levels->TurnWeight.IsSpecified());
}

TEST(XRouteWrappers, StackElementWritesItsTextsAsAttributesAndItsCauseAndContextAsElements) {
  XRoute::StackElement e;
  e.message_ = "no route";
  e.className = "X";
  e.cause.Create().errorKey = "k";
  // The wrapper is a record of its own, so it has to be created before a text can be added, and
  // its String elements sit directly inside wrappedContext.
  e.wrappedContext.Create().String_.Add("ctx");
  EXPECT_TRUE(
      SameXmlTree("<r className='X' message='no route'><cause errorKey='k'/>"
                  "<wrappedContext><String>ctx</String></wrappedContext></r>",
                  EncodeAlone(e)));
}

TEST(XRouteWrappers, ListAccessSizingAndMark) {
  XRoute::ArrayOfArrayOfUniqueGeoID nested;
  EXPECT_EQ(nested.ArrayOfUniqueGeoID.Len(), 0u);
  // Sizing fills the list with null slots; an item exists only after Set puts one there.
  nested.ArrayOfUniqueGeoID.SetLen(2);
  EXPECT_FALSE(nested.ArrayOfUniqueGeoID.IsSpecified());  // sizing alone marks nothing
  auto inner = std::make_unique<XRoute::ArrayOfUniqueGeoID>();
  // Setting an empty list marks the member as specified, and the SetLen that follows keeps the
  // mark, as the check on the inner list below shows.
  inner->UniqueGeoID.SetList({});
  inner->UniqueGeoID.SetLen(3);
  // Of the three slots only the middle one gets an item; slots 0 and 2 stay null.
  inner->UniqueGeoID.Set(1, std::make_unique<XRoute::UniqueGeoID>());
  nested.ArrayOfUniqueGeoID.Set(1, std::move(inner));
  EXPECT_EQ(nested.ArrayOfUniqueGeoID.Get(0), nullptr);
  ASSERT_NE(nested.ArrayOfUniqueGeoID.Get(1), nullptr);
  EXPECT_TRUE(nested.ArrayOfUniqueGeoID.Get(1)->UniqueGeoID.IsSpecified());
  // Index 2 equals the length and is already out of range, for reading and for writing alike.
  EXPECT_THROW(nested.ArrayOfUniqueGeoID.Get(2), std::out_of_range);
  EXPECT_THROW(nested.ArrayOfUniqueGeoID.Set(2, nullptr), std::out_of_range);
  // Shrinking frees the items cut off; the rest go with the wrapper (the sanitizer checks both).
  nested.ArrayOfUniqueGeoID.Get(1)->UniqueGeoID.SetLen(1);

  XRoute::ArrayOfArrayOfByte bytes;
  // A byte array is one item written as base64 text, not a list of numbers: the bytes 0x68 and
  // 0x69 give aGk with one padding sign.
  bytes.ArrayOfByte.Add(TByteDynArray{'h', 'i'});
  EXPECT_TRUE(SameXmlTree("<r><ArrayOfByte>aGk=</ArrayOfByte></r>", EncodeAlone(bytes)));
}
