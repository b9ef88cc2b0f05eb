#include "services/soap_binding.h"

#include <gtest/gtest.h>

namespace tarnivo {
namespace {

const TSoapBindingAddress kAddress{"https://built.in/ws.asmx", "?wsdl", "WS", "WSSoap12"};

// Where the proxy of a factory points: an address given wins, else a given proxy's own endpoint,
// else the built-in address.
TEST(BindingProxy, PointsAtTheAddressGivenTheProxysOwnOrTheBuiltInOne) {
  struct Case {
    bool bUseWSDL;
    std::string sAddr;
    const char* sOwnUrl;  // the given proxy's endpoint; null: no proxy given
    std::string sUrl, sDescription;
  } cases[] = {
      {false, "", nullptr, "https://built.in/ws.asmx", ""},
      {true, "", nullptr, "", "https://built.in/ws.asmx?wsdl"},
      {false, "http://h/a.asmx", nullptr, "http://h/a.asmx", ""},
      {true, "http://h/a.asmx?wsdl", nullptr, "", "http://h/a.asmx?wsdl"},
      {false, "", "http://own/x.asmx", "http://own/x.asmx", ""},
      {false, "", "", "https://built.in/ws.asmx", ""},
      {false, "http://h/a.asmx", "http://own/x.asmx", "http://h/a.asmx", ""},
      {true, "", "", "", "https://built.in/ws.asmx?wsdl"},
  };
  for (const Case& c : cases) {
    std::shared_ptr<TSoapProxy> given = c.sOwnUrl ? std::make_shared<TSoapProxy>(c.sOwnUrl) : nullptr;
    const std::shared_ptr<TSoapProxy> proxy = BindingProxy(c.bUseWSDL, c.sAddr, given, kAddress);
    ASSERT_TRUE(proxy);
    if (given) {
      EXPECT_EQ(proxy, given) << c.sAddr;
    }
    EXPECT_EQ(proxy->URL(), c.sUrl) << c.sAddr << " / " << (c.sOwnUrl ? c.sOwnUrl : "none");
    EXPECT_EQ(proxy->WSDLLocation(), c.sDescription) << c.sAddr;
    if (!c.sDescription.empty()) {
      EXPECT_EQ(proxy->Service(), "WS");
      EXPECT_EQ(proxy->Port(), "WSSoap12");
    }
  }
}

}  // namespace
}  // namespace tarnivo
