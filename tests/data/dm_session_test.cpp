/*
 * Checks how the data module finds its servers, opens a session and records what happens.
 * Addresses come from settings files through InitWebServices, which has to run again after a file
 * changes. A login then goes through up to four calls (login, user, account, fleets), each
 * scripted on a fake server, and the tests verify the returned code, the records kept and the
 * requests sent. Other tests cover trace rows, certificate checks, the reason kept after a failed
 * login, client logins and fleet reads.
 */
#include <gtest/gtest.h>

#include <functional>

#include "data/d_data.h"
#include "dm_server_fixture.h"
#include "planning/u_planif_basis_disttime.h"
#include "platform/db.h"
#include "platform/soap/transport.h"
#include "services/registrations.h"
#include "services/ws_orvanet.h"
#include "test_support.h"

namespace tarnivo {
namespace {

using test::CannedReply;
using test::ZylAnswer;
using test::ZylArray;
using test::ZylFaultReply;
using test::ZylInlineRecord;
using test::ZylInt;
using test::ZylMultiRef;
using test::ZylRef;
using test::ZylResponse;
using test::ZylReturns;
using test::ZylText;

// Gives a database without a server, for tests that write their own settings or build the server
// themselves.
class DataSessionDbTest : public test::DatabaseTest {};

TEST_F(DataSessionDbTest, TraceWritesOneRowWithTheSessionsUserAndDropsLevelsAboveFour) {
  TdmData dm;
  TZYLSession s;
  s.UserId = 7;
  // The fourth argument is the detail level: 0 and 4 are written and 5 is dropped, so three calls
  // leave two rows. The call without a session is stored under user 0.
  dm.Trace(&s, tlWarning, 12, 0, "Optimisation: 3 tournées");
  dm.Trace(nullptr, tlError, 0, 4, "sans session");
  dm.Trace(&s, tlError, 0, 5, "trop détaillé");
  TDbQuery q(MainConnectionString, "SELECT * FROM TBS_LOG ORDER BY LOGID");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 2u);
  EXPECT_EQ(q.FieldByName("LOGUSERID").AsInteger(), 7);
  EXPECT_EQ(q.FieldByName("LOGTYPE").AsInteger(), tlWarning);
  EXPECT_EQ(q.FieldByName("LOGERRORID").AsInteger(), 12);
  EXPECT_NE(q.FieldByName("LOGERRORDETAIL").AsString().find("Optimisation: 3 tournées"), std::string::npos);
  q.Next();
  EXPECT_EQ(q.FieldByName("LOGUSERID").AsInteger(), 0);
  EXPECT_EQ(q.FieldByName("LOGTYPE").AsInteger(), tlError);
}

// The sixteen proxies with the service path each must end in.
std::vector<std::pair<std::shared_ptr<TSoapProxy>, std::string>> ServerProxies(const TdmData& dm) {
  // The map service is the odd one out, with an underscore in its path. Both InitWebServices and
  // the tests rely on the base address ending in a slash, since the path is simply appended.
  return {{dm.HTTPRIOGeneralServ, "IZYLGeneralServices"},
          {dm.HTTPRIOConnect, "IZYLConnection"},
          {dm.HTTPRIOUser, "IZYLUser"},
          {dm.HTTPRIOMResource, "IZYLMResource"},
          {dm.HTTPRIOHResource, "IZYLHResource"},
          {dm.HTTPRIOOrganization, "IZYLOrganization"},
          {dm.HTTPRIOUnit, "IZYLUnit"},
          {dm.HTTPRIOOperation, "IZYLOperation"},
          {dm.HTTPRIOScenario, "IZYLScenario"},
          {dm.HTTPRIOClient, "IZYLClient"},
          {dm.HTTPRIOPlanning, "IZYLPlanning"},
          {dm.HTTPRIOJob, "IZYLJob"},
          {dm.HTTPRIOMap, "IZYL_Map"},
          {dm.HTTPRIOAdmin, "IZYLAdmin"},
          {dm.HTTPRIOTracking, "IZYLTracking"},
          {dm.HTTPRIOAlert, "IZYLAlert"}};
}

TEST_F(DataSessionDbTest, ProxyAddressesFromTheSettingThenFromTheSchedulerFile) {
  TdmData dm;
  dm.InitWebServices();  // no settings file: the built-in base
  for (const auto& [proxy, sPath] : ServerProxies(dm)) EXPECT_EQ(proxy->URL(), zyl::kZYLDefaultBaseAddress + sPath);

  test::WriteFileBytes(dir.file("tarnivo.INI"), "[WebServices]\r\nZYL=https://127.0.0.1:8443/zyl/soap/\r\n");
  dm.InitWebServices();
  for (const auto& [proxy, sPath] : ServerProxies(dm))
    EXPECT_EQ(proxy->URL(), "https://127.0.0.1:8443/zyl/soap/" + sPath);

  // The scheduler's file beside the program wins once the main window has found it.
  test::WriteFileBytes(dir.file("OrvaneScheduler.ini"),
                       "[WEBSERVICES]\r\nPlanning=http://127.0.0.1:9000/srv/soap/izylplanning\r\n");
  dm.sOrvaneSchedulerIniFile = dir.file("OrvaneScheduler.ini");
  dm.bIsSchedulerPresent = true;
  dm.InitWebServices();
  for (const auto& [proxy, sPath] : ServerProxies(dm))
    EXPECT_EQ(proxy->URL(), "http://127.0.0.1:9000/srv/soap/" + sPath);
  // Neither the calling nor the control interface is addressed by the module.
  EXPECT_EQ(dm.HTTPRIOCalling->URL(), "");
  EXPECT_EQ(dm.HTTPRIOControl->URL(), "");
}

// The distance provider's Orvanet routes go where the module's Orvanet calls go: the setting, else
// the built-in address.
TEST_F(DataSessionDbTest, TheRoutesOfTheDistanceProviderTakeTheOrvanetAddressOfTheSettings) {
  TdmData dm;
  dm.InitWebServices();
  EXPECT_EQ(OrvanetRouteAddress(), kWS_OrvanetDefaultAddress);
  test::WriteFileBytes(dir.file("tarnivo.INI"), "[WebServices]\r\nOrvanet=http://127.0.0.1:8081/ws_orvanet.asmx\r\n");
  dm.InitWebServices();
  EXPECT_EQ(dm.HTTPRIO_ORL->URL(), "http://127.0.0.1:8081/ws_orvanet.asmx");
  EXPECT_EQ(OrvanetRouteAddress(), "http://127.0.0.1:8081/ws_orvanet.asmx");
  // The route address is held outside the data module and would outlive it, so it is reset here to
  // keep the loopback address out of later tests in the same process.
  SetOrvanetRouteAddress("");
}

TEST(DataSession, EverySessionAccessorGivesTheOneSession) {
  TdmData dm;
  const std::function<TZYLSession&(TdmData&)> accessors[] = {
      &TdmData::GetSessionGenSrv, &TdmData::GetSessionConnect, &TdmData::GetSessionUser,     &TdmData::GetSessionOrg,
      &TdmData::GetSessionUnit,   &TdmData::GetSessionHRes,    &TdmData::GetSessionMRes,     &TdmData::GetSessionOpe,
      &TdmData::GetSessionSce,    &TdmData::GetSessionClient,  &TdmData::GetSessionPlanning, &TdmData::GetSessionJob,
      &TdmData::GetSessionAdmin,  &TdmData::GetSessionMap,     &TdmData::GetSessionTracking, &TdmData::GetSessionAlert};
  // Comparing addresses rather than contents proves that the accessors return the same object, so
  // an id set by a login is seen by every service's calls.
  for (const auto& accessor : accessors) EXPECT_EQ(&accessor(dm), &dm.Session);
}

// A login that succeeds at every step: session 812 of user 33, account of group 12, two fleets.
void ScriptLogin(test::FakeZylServer& server, int iStatus) {
  server.Script("IZYLConnection", "Login", test::ZylSessionReply(test::kConnectionNs, "Login", iStatus, 812, 33));
}
// Scripting an operation again replaces its earlier answer. Tests rely on this: they script a
// whole working login first and then override the one step that should fail.
void ScriptWholeLogin(test::FakeZylServer& server) {
  ScriptLogin(server, 0);
  // GetUser returns a status and hands the user over in a separate "value" output, whereas
  // GetCurrentAccount below returns the account record itself.
  server.Script("IZYLUser", "GetUser",
                ZylAnswer({ZylResponse(test::kUserNs, "GetUser", {{"return", ZylInt(0)}, {"value", ZylRef("2")}}),
                           ZylMultiRef("2", "urn:u_zyl_user", "TZYLUserData",
                                       {{"iID", ZylInt(33)}, {"sName", ZylText("Jean Dupont")}})}));
  server.Script(
      "IZYLUser", "GetCurrentAccount",
      ZylReturns(test::kUserNs, "GetCurrentAccount", ZylRef("3"),
                 {ZylMultiRef("3", "urn:u_zyl_account", "TZYLAccountData",
                              {{"iID", ZylInt(4)}, {"sName", ZylText("Transports")}, {"iGroupId", ZylInt(12)}})}));
  auto fleet = [](int id, const char* name) {
    return ZylInlineRecord("urn:u_zyl_fleet_unit", "TZYLFleetUnitData",
                           {{"iID", ZylInt(id)}, {"sName", ZylText(name)}});
  };
  server.Script("IZYLUnit", "GetFleetUnitsFromAccount",
                ZylReturns(test::kUnitNs, "GetFleetUnitsFromAccount",
                           ZylArray("urn:u_zyl_fleet_unit", "TZYLArrayOfFleetUnit", "urn:u_zyl_fleet_unit",
                                    "TZYLFleetUnitData", {fleet(1, "Nord"), fleet(2, "Sud")})));
}

class DataOpenSessionTest : public test::DataServerTest {
protected:
  void ScriptAll() { ScriptWholeLogin(server); }
};

TEST_F(DataOpenSessionTest, SuccessKeepsTheSessionUserAccountAndFleets) {
  ScriptAll();
  EXPECT_EQ(dm.OpenSession("dupont", "s3cret"), 0);
  EXPECT_EQ(dm.Session.SessionId, 812);
  EXPECT_EQ(dm.Session.UserId, 33);
  ASSERT_TRUE(dm.User && dm.Account);
  EXPECT_EQ(dm.User->sName, "Jean Dupont");
  EXPECT_EQ(dm.Account->iGroupId, 12);
  ASSERT_EQ(dm.aFleets.size(), 2u);
  EXPECT_EQ(dm.aFleets[1]->sName, "Sud");
  // The order matters: the user read needs the ids that the login returned, and the fleets are
  // asked only once the account has been read.
  EXPECT_EQ(Asked(), (std::vector<std::string>{"Login", "GetUser", "GetCurrentAccount", "GetFleetUnitsFromAccount"}));
  // The user read asks for the session's user, with the session just opened.
  const std::string sGetUser = server.Requests()[1].sBody;
  EXPECT_NE(sGetUser.find(">33<"), std::string::npos);
  EXPECT_NE(sGetUser.find(">812<"), std::string::npos);
}

// Each case logs in successfully, breaks one step and logs in again on the same module. This shows
// both the code returned and which of the earlier records survive.
TEST_F(DataOpenSessionTest, FailuresOfEachStep) {
  struct Case {
    const char* sName;
    std::function<void(test::FakeZylServer&)> breakIt;
    int iExpected;
    std::vector<std::string> asked;
    bool bUserKept, bAccount;
  };
  const std::vector<std::string> all = {"Login", "GetUser", "GetCurrentAccount", "GetFleetUnitsFromAccount"};
  const Case cases[] = {
      {"refused login: no user read, account and fleets still asked",
       [](test::FakeZylServer& s) {
         s.Script("IZYLConnection", "Login", test::ZylSessionReply(test::kConnectionNs, "Login", 4, 0, 0));
       },
       4,
       {"Login", "GetCurrentAccount", "GetFleetUnitsFromAccount"},
       true,
       true},
      {"account read fails: the login stands without account",
       [](test::FakeZylServer& s) {
         s.Script("IZYLUser", "GetCurrentAccount", ZylFaultReply("SOAP-ENV:Server", "no"));
       },
       0,
       {"Login", "GetUser", "GetCurrentAccount"},
       false,
       false},
      {"fleet read fails: the account is dropped too",
       [](test::FakeZylServer& s) {
         s.Script("IZYLUnit", "GetFleetUnitsFromAccount", ZylFaultReply("SOAP-ENV:Server", "no"));
       },
       0, all, false, false},
      {"login fault",
       [](test::FakeZylServer& s) { s.Script("IZYLConnection", "Login", ZylFaultReply("SOAP-ENV:Server", "down")); },
       -1,
       {"Login"},
       true,
       true},
      {"user read fault",
       [](test::FakeZylServer& s) { s.Script("IZYLUser", "GetUser", ZylFaultReply("SOAP-ENV:Server", "x")); },
       -1,
       {"Login", "GetUser"},
       true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sName);
    // A previous login's records, to see what each failure leaves.
    ScriptAll();
    ASSERT_EQ(dm.OpenSession("dupont", "s3cret"), 0);
    // The address only identifies the earlier record; it is compared later and never dereferenced,
    // since a new login may have released that record.
    const zyl::TZYLUserData* previousUser = dm.User.get();
    const std::size_t iBefore = server.Requests().size();
    c.breakIt(server);
    EXPECT_EQ(dm.OpenSession("dupont", "s3cret"), c.iExpected);
    std::vector<std::string> asked = Asked();
    // The server keeps its requests across all cases, so the earlier ones are cut off. In the
    // first case four come from the successful login, and the three after them belong to the
    // refused one.
    asked.erase(asked.begin(), asked.begin() + static_cast<std::ptrdiff_t>(iBefore));
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(dm.User.get() == previousUser, c.bUserKept);
    EXPECT_EQ(static_cast<bool>(dm.Account), c.bAccount);
    // Account and fleets go together: without an account, no fleet from the earlier login may
    // remain.
    if (!c.bAccount) {
      EXPECT_TRUE(dm.aFleets.empty());
    }
  }
  // No text of any row holds the password.
  TDbQuery q(MainConnectionString, "SELECT COUNT(*) FROM TBS_LOG WHERE LOGERRORDETAIL LIKE '%s3cret%'");
  q.Open();
  EXPECT_EQ(q.Field(0).AsInteger(), 0);
}

TEST_F(DataSessionDbTest, OpenSessionOverHttpsWithTheServersCertificateVerified) {
  // The server has to be built with a certificate, which the shared server fixture does not do, so
  // its registration and settings steps are repeated here.
  RegisterServiceTypes();
  test::TestCertificate cert(dir.path());
  test::FakeZylServer server(cert);
  for (const zyl::TZYLInterfaceEntry& e : zyl::ZYLInterfaces)
    if (!e.sServicePath.empty()) server.AddService(std::string(e.sServicePath), std::string(e.sNamespace));
  ScriptWholeLogin(server);
  ASSERT_EQ(server.BaseUrl().rfind("https://127.0.0.1:", 0), 0u);
  test::WriteFileBytes(dir.file("tarnivo.INI"), "[WebServices]\r\nZYL=" + server.BaseUrl() + "\r\n");
  TdmData dm;
  dm.InitWebServices();
  // The certificate's authority is not yet known to the proxies, so the login must fail even
  // though the server would answer correctly. The reason is compared from its start, leaving room
  // for further detail at the end.
  EXPECT_EQ(dm.OpenSession("dupont", "s3cret"), -1);  // an authority nobody trusts
  EXPECT_EQ(dm.sSessionError.rfind("La connexion sécurisée au serveur a échoué : son certificat vient d'une autorité "
                                   "inconnue. Détail : ERROR_INTERNET_INVALID_CA",
                                   0),
            0u)
      << dm.sSessionError;
  // The authority file is set on every proxy because a login passes through several of them:
  // connection, user and unit. InitWebServices is not called again, and the same module then logs
  // in.
  for (const auto& [proxy, sPath] : ServerProxies(dm)) proxy->HttpOptions().sCaFile = cert.CaFile();
  EXPECT_EQ(dm.OpenSession("dupont", "s3cret"), 0);
  EXPECT_EQ(dm.Session.SessionId, 812);
  ASSERT_TRUE(dm.Account);
}

TEST_F(DataOpenSessionTest, TransportFailureGivesMinusOne) {
  // The settings now name a port where nothing listens. InitWebServices must run again, as the
  // fixture has already pointed the proxies at the working server.
  test::WriteFileBytes(dir.file("tarnivo.INI"), "[WebServices]\r\nZYL=http://127.0.0.1:" +
                                                    std::to_string(test::FakeHttpServer::ClosedPort()) + "/soap/\r\n");
  dm.InitWebServices();
  EXPECT_EQ(dm.OpenSession("dupont", "s3cret"), -1);
  EXPECT_EQ(dm.OpenSessionClient("dupont", "s3cret"), -1);
}

// A session the server refused has no reason of its own (the credentials' box tells it); any
// other failure of the login keeps what went wrong, as the user reads it.
TEST_F(DataOpenSessionTest, AFailureThatIsNoRefusalKeepsItsReason) {
  const auto login = [this](CannedReply reply) { server.Script("IZYLConnection", "Login", std::move(reply)); };
  // An answer that redirects to a local file must count as a failed login, with a reason that
  // mentions HTTP.
  CannedReply redirect = CannedReply::Body("", 302);
  redirect.headers = {{"Location", "file:///etc/passwd"}};
  const struct {
    const char* sName;
    std::function<void()> breakIt;
    int iExpected;
    std::string sReasonStart;  // empty: no reason kept
  } cases[] = {
      {"refused", [&] { login(test::ZylSessionReply(test::kConnectionNs, "Login", 4, 0, 0)); }, 4, ""},
      {"redirect to a file", [&] { login(redirect); }, -1, "HTTP"},
      {"unreadable answer", [&] { login(CannedReply::Body("<<not xml", 200)); }, -1, ""},
      {"server fault", [&] { login(ZylFaultReply("SOAP-ENV:Server", "base en maintenance")); }, -1,
       "base en maintenance"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sName);
    // Restoring a complete working login first keeps one case's broken answer from reaching the
    // next.
    ScriptWholeLogin(server);
    c.breakIt();
    EXPECT_EQ(dm.OpenSession("dupont", "s3cret"), c.iExpected);
    // Only -1 comes with a reason. The refusal returns the server's own status, 4, and must leave
    // the text empty, even though the same module is used for all the cases.
    if (c.iExpected != -1) {
      EXPECT_EQ(dm.sSessionError, "");
    } else {
      EXPECT_FALSE(dm.sSessionError.empty());
      EXPECT_NE(dm.sSessionError.find(c.sReasonStart), std::string::npos) << dm.sSessionError;
    }
  }
  // A later success forgets the reason.
  ScriptWholeLogin(server);
  EXPECT_EQ(dm.OpenSession("dupont", "s3cret"), 0);
  EXPECT_EQ(dm.sSessionError, "");
  // The server not reached.
  test::WriteFileBytes(dir.file("tarnivo.INI"), "[WebServices]\r\nZYL=http://127.0.0.1:" +
                                                    std::to_string(test::FakeHttpServer::ClosedPort()) + "/soap/\r\n");
  dm.InitWebServices();
  EXPECT_EQ(dm.OpenSession("dupont", "s3cret"), -1);
  EXPECT_EQ(dm.sSessionError.rfind("La connexion au serveur a échoué. Détail : ERROR_INTERNET_CANNOT_CONNECT", 0), 0u)
      << dm.sSessionError;
  // The reason is meant for display, so it must not carry the password of the failed login.
  EXPECT_EQ(dm.sSessionError.find("s3cret"), std::string::npos);
}

TEST_F(DataOpenSessionTest, ClientLoginReplacesTheSession) {
  // Unlike Login, this operation returns the session itself and no status, so the result 0 comes
  // from the module.
  server.Script("IZYLClient", "LoginClient",
                ZylReturns(test::kClientNs, "LoginClient", ZylRef("1"),
                           {ZylMultiRef("1", "urn:u_zyl_const", "TZYLSession",
                                        {{"SessionId", ZylInt(90)}, {"UserId", ZylInt(8)}})}));
  EXPECT_EQ(dm.OpenSessionClient("client", "pw"), 0);
  EXPECT_EQ(dm.Session.SessionId, 90);
  EXPECT_EQ(dm.Session.UserId, 8);
}

TEST_F(DataOpenSessionTest, FleetUnitIdsWithTheHeldSessionAndErrorsPassed) {
  ScriptAll();
  ASSERT_EQ(dm.OpenSession("dupont", "s3cret"), 0);
  // The reply lists unit ids 3 and 9, which must come back in that order. The request has to carry
  // session 812, which shows that the module adds the session it holds without being given one.
  server.Script("IZYLUnit", "GetUnitsIdFromFleetUnit",
                ZylReturns(test::kUnitNs, "GetUnitsIdFromFleetUnit",
                           test::ZylIntArray("urn:u_zyl_const", "TZYLArrayOfId", {3, 9})));
  EXPECT_EQ(dm.GetUnitsIdFromFleet(2), (zyl::TZYLArrayOfId{3, 9}));
  EXPECT_NE(server.LastRequest().sBody.find(">812<"), std::string::npos);
  server.Script("IZYLUnit", "GetUnitsIdFromFleetUnit", ZylFaultReply("SOAP-ENV:Server", "no"));
  // A fault here reaches the caller as an exception, unlike in OpenSession, which turns it into
  // -1. Callers of this method have to handle it themselves.
  EXPECT_ANY_THROW(dm.GetUnitsIdFromFleet(2));
}

}  // namespace
}  // namespace tarnivo
