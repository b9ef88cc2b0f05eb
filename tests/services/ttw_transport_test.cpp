/*
 * Checks the WEBFLEET transport from its text helpers up to whole requests. The first tests call
 * the encoding, error-name, decoding and status-line functions directly. The others use the
 * TTWPeers fixture: a reply is scripted on the loopback peer, TTWHttpCall goes to it directly or
 * TTWHttpPost goes through the relay, and the test then compares the result with what the peer,
 * the relay, the log table and the mail sink recorded. Scripts and settings must be in place
 * before the call they are meant for.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "fakes/http_server.h"
#include "platform/process.h"
#include "services/WS_OrvaneHttp.h"
#include "services/ttw_fixture.h"
#include "services/ttw_transport.h"

namespace tarnivo {
namespace {

using test::CannedReply;
using test::FakeWebfleetServer;
using test::WebfleetParams;
using test::WebfleetReply;

// ---- Encoding and error names ----

TEST(TTWUrlEncode, KeepsOnlyUnreservedCharacters) {
  // Encoding works on bytes, not characters, so a two-byte é becomes two escapes. A blank becomes
  // %20 and a plus %2B, which keeps the two apart for a peer that decodes + as a blank.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"aZ09-_.~", "aZ09-_.~"},
      {"a b", "a%20b"},
      {"&=+#%", "%26%3D%2B%23%25"},
      {"\xC3\xA9", "%C3%A9"},  // é as its UTF-8 bytes, upper-case hex
      {"\r\n", "%0D%0A"},
      {"T+00:00", "T%2B00%3A00"},
      {"/?", "%2F%3F"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(TTWUrlEncode(in), out) << in;
  // The tail starts with its own ampersand, ready to be appended to earlier parameters, and an
  // empty value still sends its name, as in "&orderid=".
  EXPECT_EQ(TTWParamsTail({{"objectno", "1 2"}, {"orderid", ""}}), "&objectno=1%202&orderid=");
}

TEST(TTWInternetErrorText, NamesTheConnectionErrors) {
  // The named codes include both ends of the range tried here, 12001 and 12171. Gaps inside it
  // (12034, 12051), the number just after it and small system codes give an empty text rather than
  // a made-up name.
  const std::pair<std::uint32_t, const char*> cases[] = {
      {12001, "ERROR_INTERNET_OUT_OF_HANDLES"},
      {12002, "ERROR_INTERNET_TIMEOUT"},
      {12007, "ERROR_INTERNET_NAME_NOT_RESOLVED"},
      {12029, "ERROR_INTERNET_CANNOT_CONNECT"},
      {12033, "ERROR_INTERNET_INVALID_PROXY_REQUEST"},
      {12037, "ERROR_INTERNET_SEC_CERT_DATE_INVALID"},
      {12038, "ERROR_INTERNET_SEC_CERT_CN_INVALID"},
      {12045, "ERROR_INTERNET_INVALID_CA"},
      {12055, "ERROR_INTERNET_SEC_CERT_ERRORS"},  // the transport's certificate error
      {12110, "ERROR_FTP_TRANSFER_IN_PROGRESS"},
      {12138, "ERROR_GOPHER_UNKNOWN_LOCATOR"},
      {12152, "ERROR_HTTP_INVALID_SERVER_RESPONSE"},
      {12157, "ERROR_INTERNET_SECURITY_CHANNEL_ERROR"},
      {12171, "ERROR_INTERNET_FAILED_DUETOSECURITYCHECK"},
      // Numbers without a name.
      {12034, ""},
      {12051, ""},
      {12172, ""},
      {0, ""},
      {5, ""},
  };
  for (const auto& [code, name] : cases) EXPECT_EQ(TTWInternetErrorText(code), name) << code;
}

// Decoding is decided sequence by sequence, not for the whole text. Valid UTF-8 passes through
// without being encoded a second time, while a byte that fits no sequence is taken as
// Windows-1252: E9 becomes C3 A9, and 80 becomes the euro sign, E2 82 AC.
TEST(TTWDecodeAnswer, ReadsUtf8OnceAndStrayBytesAsWindows1252) {
  EXPECT_EQ(TTWDecodeAnswer("Accept\xC3\xA9"), "Accept\xC3\xA9");
  EXPECT_EQ(TTWDecodeAnswer("Accept\xE9"), "Accept\xC3\xA9");
  // A valid sequence keeps its character beside a stray byte; the euro sign of the code page.
  EXPECT_EQ(TTWDecodeAnswer("\xC3\xA9t\xE9 \x80"), "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(TTWDecodeAnswer("\xC3"), "\xC3\x83");  // a sequence cut short
}

// ---- Answers ----

struct AnswerCase {
  // Shown through SCOPED_TRACE, so a failure inside the shared loop says which case it belongs to.
  const char* name;
  std::string sBody;
  int iStatus;
  std::string sErrorId, sErrorString;
  // Empty when the answer holds no table; its size is also the expected column count.
  std::vector<std::string> header;
  int iRows;
  // The table flattened row by row: the cell at row r and column c sits at r * columns + c, which
  // is why a short row has to be padded and a long one cut.
  std::vector<std::string> cells;
};

using TTWAnswers = test::TTWPeers;

// For the two oversized tables, the first line end closes the header and each further one counts
// as a row. 20000 separators make 20001 columns and 20000 line ends leave 19999 rows, from 40000
// bytes. In the second, 65536 rows of 65536 columns make 2^32 cells, which a 32-bit count would
// wrap to 0, so the size has to be judged without multiplying in an int.
const AnswerCase kAnswerCases[] = {
    // What a successful send answers.
    AnswerCase{"empty", "", 200, "0", "", {}, 0, {}},
    // A refusal: the message runs to the end of the answer.
    AnswerCase{"refusal", "2515,order exists\r\nsecond line", 200, "2515", "order exists\r\nsecond line", {}, 0, {}},
    AnswerCase{"id_only", "9080", 200, "9080", "", {}, 0, {}},
    AnswerCase{"queue_code_lower_case", "wfcq_e0022,x", 200, "wfcq_e0022", "x", {}, 0, {}},
    // This queue code is read as a table too, its status line being the header.
    AnswerCase{"queue_code_with_rows",
               "WFCQCS_E0003,no more\r\nm1;x\r\nm2",
               200,
               "WFCQCS_E0003",
               "no more\r\nm1;x\r\nm2",
               {"WFCQCS_E0003,no more"},
               2,
               {"m1", "m2"}},
    AnswerCase{"header_and_three_rows",
               "a;b;c;d\r\n1;2;3;4\r\n5;6;7;8\r\n9;10;11;12\r\n",
               200,
               "0",
               "",
               {"a", "b", "c", "d"},
               3,
               {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}},
    AnswerCase{"blanks_trimmed", " a ; b \r\n 1 ;2 ", 200, "0", "", {"a", "b"}, 1, {"1", "2"}},
    AnswerCase{"quoted_separator_and_quotes",
               "name;text\r\n\"x;y\";\"say \"\"hi\"\"\"",
               200,
               "0",
               "",
               {"name", "text"},
               1,
               {"x;y", "say \"hi\""}},
    AnswerCase{"mixed_line_ends", "a;b\n1;2\r3;4\r\n5;6", 200, "0", "", {"a", "b"}, 3, {"1", "2", "3", "4", "5", "6"}},
    // Rows never shift onto each other: short rows are padded, long ones cut.
    AnswerCase{"short_row", "a;b;c\r\n1\r\n4;5;6", 200, "0", "", {"a", "b", "c"}, 2, {"1", "", "", "4", "5", "6"}},
    AnswerCase{"long_row", "a;b\r\n1;2;3\r\n4;5", 200, "0", "", {"a", "b"}, 2, {"1", "2", "4", "5"}},
    // A driver's text with a line break stays in its cell.
    AnswerCase{"multi_line_quoted_cell",
               "orderno;msg_text;order_state\r\n7;\"line one\r\nline two\";401\r\n8;ok;301",
               200,
               "0",
               "",
               {"orderno", "msg_text", "order_state"},
               2,
               {"7", "line one\r\nline two", "401", "8", "ok", "301"}},
    AnswerCase{"accented_texts",
               "objectno;postext\r\n1;Orl\xC3\xA9"
               "ans\r\n2;Br\xE9sil",
               200,
               "0",
               "",
               {"objectno", "postext"},
               2,
               {"1",
                "Orl\xC3\xA9"
                "ans",
                "2", "Br\xC3\xA9sil"}},
    // Empty lines under a wide header: padded, 40 kB would ask for 400 million cells and
    // 128 kB for more than an int counts. Refused, with nothing read.
    AnswerCase{"wide_header_over_empty_lines",
               std::string(20000, ';') + std::string(20000, '\n'),
               200,
               "-1",
               "Malformed answer: a table of 19999 rows of 20001 columns cannot come from 40000 bytes",
               {},
               0,
               {}},
    AnswerCase{"cells_past_an_int",
               std::string(65535, ';') + std::string(65537, '\n'),
               200,
               "-1",
               "Malformed answer: a table of 65536 rows of 65536 columns cannot come from 131072 bytes",
               {},
               0,
               {}},
    // An error page is no answer, whatever it holds.
    AnswerCase{"html_500", "<html><body>Internal error</body></html>", 500, "-1", "HTTP 500", {}, 0, {}},
    AnswerCase{"table_with_404", "a;b\r\n1;2", 404, "-1", "HTTP 404", {}, 0, {}},
};

// Sends each case through a real HTTP exchange, so the status check, decoding, status line and
// table reading are tested together. The empty action name in Script lets the reply serve
// whichever action is called.
TEST_F(TTWAnswers, GiveIdTextAndTable) {
  for (const AnswerCase& c : kAnswerCases) {
    SCOPED_TRACE(c.name);
    wf.Script("", WebfleetReply(c.sBody, c.iStatus));
    auto r = TTWHttpCall("acme", "planner", "secret", "", "showObjectReportExtern", {});
    // A null result ends the whole test, not just this case, because the lines below dereference
    // it.
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->ErrorId, c.sErrorId);
    EXPECT_EQ(r->ErrorString, c.sErrorString);
    EXPECT_EQ(r->Header, c.header);
    EXPECT_EQ(r->ColCount, static_cast<int>(c.header.size()));
    EXPECT_EQ(r->DataCount, c.iRows);
    EXPECT_EQ(r->Data, c.cells);
  }
}

// Text that does not open with a number or a queue code counts as success with id "0", which is
// how a table header or a stray page gets past this step. Only the first comma separates: "45,a,b"
// gives id "45" and message "a,b".
TEST(TTWParseStatusLine, ReadsTheIdAndTheMessage) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"", "0", ""},         {"objectno;name", "0", ""},
      {"<html>", "0", ""},   {"WFCQ_E0022,queue missing", "WFCQ_E0022", "queue missing"},
      {"Wfcq,", "Wfcq", ""}, {"45,a,b", "45", "a,b"},
      {"0", "0", ""},
  };
  for (const auto& [text, id, message] : cases) {
    // Non-empty starting values prove that the function overwrites both outputs, even for an empty
    // text.
    std::string sId = "x", sMessage = "y";
    TTWParseStatusLine(text, sId, sMessage);
    EXPECT_EQ(sId, id) << text;
    EXPECT_EQ(sMessage, message) << text;
  }
}

// ---- Requests ----

using TTWRequests = test::TTWPeers;

// These values carry the characters that would split or alter a query string if left unescaped (&
// = + # %), along with blanks and UTF-8 bytes, so a missed or doubled encoding shows up as a
// changed parameter.
const std::string kAccount = "acme&co=1";
const std::string kUser = "plan+ner";
const std::string kPassword = "p#%\xC3\xA9&x=y";
const std::string kText = "a&b=c+d#e%f \xC3\xA9";

// Builds the full parameter list the peer should see: six fixed entries, the action's own, then
// useISO8601 last. The comparison is order-sensitive. The "fr" entry is what an empty language
// argument turns into, so this helper suits only calls that pass none.
WebfleetParams FixedAndTail(const std::string& sAction, const WebfleetParams& tail) {
  WebfleetParams p = {{"account", kAccount},         {"username", kUser}, {"password", kPassword},
                      {"apikey", test::kTestApiKey}, {"lang", "fr"},      {"action", sAction}};
  p.insert(p.end(), tail.begin(), tail.end());
  p.emplace_back("useISO8601", "true");
  return p;
}

// No credential, address or body in any log row or mail.
void ExpectNoSecrets(const std::vector<std::string>& texts) {
  // The password is searched for both raw and URL-encoded, since a logged address would hold the
  // encoded form. The address fragments catch a leaked request even when its values are cut off.
  // An empty list passes, so callers that expect a row or a mail count them separately.
  for (const std::string& s : texts)
    for (const std::string& secret : {kPassword, TTWUrlEncode(kPassword), std::string(test::kTestApiKey),
                                      std::string("/extern"), std::string("password="), std::string("127.0.0.1")})
      EXPECT_EQ(s.find(secret), std::string::npos) << s;
}

// Headers and decoded bodies of every mail received.
void CollectMime(const test::MimePart& part, std::vector<std::string>& texts) {
  // Walks the part tree depth first, parent before children. Bodies are decoded first, because a
  // transfer encoding such as base64 would hide a secret from a plain text search.
  for (const auto& [name, value] : part.headers) texts.push_back(value);
  texts.push_back(part.DecodedBody());
  for (const auto& child : part.parts) CollectMime(child, texts);
}
std::vector<std::string> MailTexts(const test::SmtpSink& sink) {
  std::vector<std::string> texts;
  for (const auto& m : sink.Mails()) CollectMime(test::ParseMime(m.sData), texts);
  return texts;
}

TEST_F(TTWRequests, GetCarriesEveryValueUnchangedInItsOrder) {
  auto r = TTWHttpCall(kAccount, kUser, kPassword, "", "sendTextMessageExtern",
                       {{"objectno", "12"}, {"messagetext", kText}});
  EXPECT_EQ(r->ErrorId, "0");
  const auto call = wf.LastCall();
  EXPECT_EQ(call.sMethod, "GET");
  EXPECT_TRUE(call.bFixedOrder);
  // The peer's decoded values must equal the originals, which covers the whole round trip; the raw
  // text below then pins the exact encoded form.
  EXPECT_EQ(call.params, FixedAndTail("sendTextMessageExtern", {{"objectno", "12"}, {"messagetext", kText}}));
  // Encoded once, upper-case hex, nothing the peer could read as a blank.
  EXPECT_NE(call.sRaw.find("&password=p%23%25%C3%A9%26x%3Dy&apikey="), std::string::npos) << call.sRaw;
  // The user name and the message text both contain a plus, and the text has a blank, so a literal
  // + here would mean that one of them was left unescaped or form-encoded.
  EXPECT_EQ(call.sRaw.find('+'), std::string::npos) << call.sRaw;
  // A successful call leaves no log row.
  EXPECT_TRUE(LogTexts().empty());
}

// Counterpart of the "fr" default: a language passed by the caller is sent as it is.
TEST_F(TTWRequests, GivenLanguageIsKept) {
  TTWHttpCall("a", "u", "p", "en", "createQueueExtern", {{"msgclass", "2"}});
  EXPECT_EQ(wf.LastCall().Param("lang"), "en");
}

TEST_F(TTWRequests, PostGoesThroughTheRelayAsAForm) {
  wf.Script("sendDestinationOrder", WebfleetReply("orderid;state\r\n7;ok"));
  auto r = TTWHttpPost(kAccount, kUser, kPassword, "", "sendDestinationOrder",
                       {{"orderid", "7"}, {"ordertext", kText}, {"wp", "1,2,x,1,1"}});
  EXPECT_EQ(r->ErrorId, "0") << r->ErrorString;
  EXPECT_EQ(r->Data, (std::vector<std::string>{"7", "ok"}));
  const auto relayed = relay.Calls();
  ASSERT_EQ(relayed.size(), 1u);
  // The relay gets the WEBFLEET address as data in the call and forwards the form to it, so both
  // peers record the request.
  EXPECT_EQ(relayed[0].sUri, wf.ExternUrl());
  // SOAP 1.2 has its own media type and carries the action as a parameter of it, not in a separate
  // SOAPAction header.
  EXPECT_NE(relayed[0].sContentType.find("application/soap+xml"), std::string::npos);
  EXPECT_NE(relayed[0].sContentType.find("action=\"http://tempuri.org/HttpPost\""), std::string::npos);
  const auto call = wf.LastCall();
  EXPECT_EQ(call.sMethod, "POST");
  EXPECT_TRUE(call.bFixedOrder);
  EXPECT_EQ(call.params,
            FixedAndTail("sendDestinationOrder", {{"orderid", "7"}, {"ordertext", kText}, {"wp", "1,2,x,1,1"}}));
}

// A fault raised by the relay becomes id "-1" with the fault's text as message. The WEBFLEET peer
// must stay untouched, and the single log row names the failing step without any part of the
// request.
TEST_F(TTWRequests, RelayFaultGivesMinusOne) {
  relay.Fault("relay busy");
  auto r = TTWHttpPost(kAccount, kUser, kPassword, "", "sendDestinationOrder", {{"orderid", "7"}});
  EXPECT_EQ(r->ErrorId, "-1");
  EXPECT_EQ(r->ErrorString, "relay busy");
  EXPECT_TRUE(wf.Calls().empty());
  EXPECT_EQ(LogTexts().size(), 1u);
  EXPECT_NE(LogTexts()[0].find("TTWHttpPostUrl/HTTP call error: relay busy"), std::string::npos);
  ExpectNoSecrets(LogTexts());
}

TEST_F(TTWRequests, RelayIsReachedOverHttpsOnly) {
  test::FakeHttpServer plain;
  // Same peer and key as the fixture, but the relay address is now plain http. The call has to
  // fail before anything is sent, hence the empty request lists on both servers.
  SetTTWSettings(MakeTTWEndpointSettings(test::kTestApiKey, wf.ExternUrl(), plain.Url("/WS_OrvaneHttp.asmx")));
  auto r = TTWHttpPost(kAccount, kUser, kPassword, "", "sendDestinationOrder", {{"orderid", "7"}});
  EXPECT_EQ(r->ErrorId, "-1");
  EXPECT_NE(r->ErrorString.find("https"), std::string::npos);
  EXPECT_TRUE(plain.Requests().empty());
  EXPECT_TRUE(wf.Calls().empty());
}

// A failure below HTTP keeps its numeric code as the id, unlike the "-1" given for an HTTP status.
// The log row is exactly the error text, so it cannot contain the address.
TEST_F(TTWRequests, ClosedPortGivesCannotConnect) {
  SetTTWSettings(MakeTTWEndpointSettings(
      test::kTestApiKey, "http://127.0.0.1:" + std::to_string(test::FakeHttpServer::ClosedPort()) + "/extern",
      relay.Url()));
  auto r = TTWHttpCall(kAccount, kUser, kPassword, "", "showObjectReportExtern", {});
  EXPECT_EQ(r->ErrorId, "12029");
  EXPECT_EQ(r->ErrorString, "InternetOpenURL error: (12029) ERROR_INTERNET_CANNOT_CONNECT");
  EXPECT_EQ(LogTexts(), std::vector<std::string>{r->ErrorString});
}

TEST_F(TTWRequests, StallGivesTimeOut) {
  TTWTransportSettings t = TTWTransport();
  // Cuts the fixture's ten-second receive limit to 300 ms, so the stalled reply runs out quickly.
  // The fixture's destructor restores the earlier transport settings.
  t.iReceiveTimeoutMs = 300;
  SetTTWTransport(t);
  wf.Script("", CannedReply::Stall());
  auto r = TTWHttpCall(kAccount, kUser, kPassword, "", "popQueueMessagesExtern", {{"msgclass", "2"}});
  EXPECT_EQ(r->ErrorId, "12002");
  EXPECT_EQ(r->ErrorString, "InternetOpenURL error: (12002) ERROR_INTERNET_TIMEOUT");
}

TEST_F(TTWRequests, UntrustedCertificateIsRefused) {
  // The folder is declared before the certificate and the server that depend on it, so it is
  // destroyed last. The client still trusts only the fixture's authority, so the handshake with
  // this one fails and no request reaches the server.
  test::TempDir other;
  test::TestCertificate otherCert(other.path());
  FakeWebfleetServer tls(otherCert);
  SetTTWSettings(MakeTTWEndpointSettings(test::kTestApiKey, tls.ExternUrl(), relay.Url()));
  auto r = TTWHttpCall(kAccount, kUser, kPassword, "", "showObjectReportExtern", {});
  EXPECT_EQ(r->ErrorId, "12045");
  EXPECT_EQ(r->ErrorString, "InternetOpenURL error: (12045) ERROR_INTERNET_INVALID_CA");
  EXPECT_TRUE(tls.Calls().empty());
}

TEST_F(TTWRequests, ErrorPageIsLoggedWithoutTheRequest) {
  wf.Script("", WebfleetReply("<html>proxy error</html>", 502));
  auto r = TTWHttpCall(kAccount, kUser, kPassword, "", "sendOrderExtern", {{"orderid", "1"}});
  EXPECT_EQ(r->ErrorId, "-1");
  // Only the status reaches the log; the page's own text is left out along with the request.
  EXPECT_EQ(LogTexts(), std::vector<std::string>{"TTWHttpGetUrlAsString error: (-1) HTTP 502"});
}

// Id 10000 triggers a mail besides being returned to the caller as usual. The fixture's recipient
// setting, two addresses separated by a semicolon, must give one mail with two recipients, not two
// mails.
TEST_F(TTWRequests, CriticalAnswerSendsOneReport) {
  wf.Script("", WebfleetReply("10000,account locked"));
  auto r = TTWHttpCall(kAccount, kUser, kPassword, "", "sendOrderExtern", {{"orderid", "1"}});
  EXPECT_EQ(r->ErrorId, "10000");
  EXPECT_EQ(r->ErrorString, "account locked");
  EXPECT_EQ(r->ColCount, 0);
  const auto mails = sink.Mails();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].rcptTo, (std::vector<std::string>{"s1@support.test", "s2@support.test"}));
  const auto mime = test::ParseMime(mails[0].sData);
  EXPECT_EQ(mime.Header("Subject"), "[Erreur critique] " + ExePath());
  // These size checks are ASSERTs because the nested parts are indexed right after them.
  ASSERT_EQ(mime.parts.size(), 1u);
  ASSERT_EQ(mime.parts[0].parts.size(), 2u);
  EXPECT_EQ(mime.parts[0].parts[0].DecodedBody(), "ErrorCode=10000, Detail=account locked");
  ExpectNoSecrets(MailTexts(sink));

  wf.Script("", WebfleetReply("10000,again"));
  TTWHttpPost(kAccount, kUser, kPassword, "", "sendDestinationOrder", {{"orderid", "1"}});
  // The sink keeps the first mail, so the report for the POST is the second, at index 1. Its
  // subject carries the name of the POST step, which tells the two paths apart.
  ASSERT_EQ(sink.Mails().size(), 2u);
  EXPECT_EQ(test::ParseMime(sink.Mails()[1].sData).Header("Subject"), "[TTWHttpPostUrl Erreur critique] " + ExePath());
  ExpectNoSecrets(MailTexts(sink));
}

// With both mail ports refusing connections, the report cannot be delivered, yet the caller still
// gets the id and message of the WEBFLEET answer, not a mail error. Whatever is logged on the way
// must be free of secrets too.
TEST_F(TTWRequests, FailingReportChangesNothing) {
  BreakMail();
  wf.Script("", WebfleetReply("10000,account locked"));
  auto r = TTWHttpCall(kAccount, kUser, kPassword, "", "sendOrderExtern", {{"orderid", "1"}});
  EXPECT_EQ(r->ErrorId, "10000");
  EXPECT_EQ(r->ErrorString, "account locked");
  EXPECT_TRUE(sink.Mails().empty());
  ExpectNoSecrets(LogTexts());
}

}  // namespace
}  // namespace tarnivo
