/*
 * Sends mails through SendEMail, TZYLMailSmtp and SendCriticalErrorReport to an SMTP sink on the
 * local machine, then checks the result code, the error text, the rows of TBS_LOG and the received
 * bytes parsed as a MIME tree. The fixture makes the first port refuse and lets the sink answer on
 * the fallback port, so a mail sent with the fixture's settings arrives by the second attempt. The
 * mail settings, the internet state provider, ExeFileName and ProcessId are shared by the whole
 * process: the fixture replaces them before a test and puts them back or clears them after it. The
 * last tests need no fixture and check the address, list and HTML helpers by tables of cases.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Commun/connection_strings.h"
#include "Commun/log_type.h"
#include "Commun/u_wszyl_general_services.h"
#include "Commun/u_zyl_const.h"
#include "Commun/u_zyl_const_log.h"
#include "Commun/u_zyl_mail.h"
#include "Commun/u_zyl_network.h"
#include "fakes/http_server.h"
#include "fakes/smtp_sink.h"
#include "platform/db.h"
#include "platform/files.h"
#include "platform/process.h"
#include "test_support.h"

namespace tarnivo {
namespace {

using test::MimePart;
using test::ParseMime;

// A mail passes from a Mail record through Send to SendEMail and ends in the sink, where OnlyMail
// parses it; LogTexts gives what was logged on the way. The servers are members, so they exist
// before the constructor's body asks for their ports.
class MailTest : public test::DatabaseTest {
protected:
  MailTest() {
    // These two values make the "[tarnivo-4242] " prefix that LogTexts takes off; change them
    // together with sPrefix.
    ExeFileName = "tarnivo";
    ProcessId = 4242;
    // The lambda reads bOnline when it is called, so a test may change the flag after
    // construction. It holds this, so the destructor must put the earlier provider back before the
    // object goes.
    previousState_ = SetInternetStateProvider([this] { return bOnline; });
    TZYLMailSettings s;
    s.sDefaultHost = "127.0.0.1";
    s.sNoReplyAddress = "noreply@relay.test";
    // The refused port comes first on purpose: the sink is reached by the fallback alone, and
    // Connections() still counts 1 because the refused attempt never gets to the sink.
    s.iPort = refused.Port();
    s.iFallbackPort = sink.Port();
    s.iConnectTimeoutMs = 3000;
    s.iTransferTimeoutMs = 10000;
    s.sErrorReportTo = "s1@support.test; s2@support.test";
    previousSettings_ = SetZYLMailSettings(s);
  }
  // Runs before the members are destroyed, so the process's settings no longer name the ports of
  // servers that are about to go, nor the provider this object.
  ~MailTest() override {
    SetZYLMailSettings(previousSettings_);
    SetInternetStateProvider(previousState_);
    ExeFileName.clear();
    ProcessId = 0;
  }

  // The stored log texts, without the "[exe-pid] " prefix.
  std::vector<std::string> LogTexts() {
    // LOGID order lets the tests compare the whole vector, the inner error first and the caller's
    // "SendSmtpMail failed: " row after it.
    TDbQuery q(MainConnectionString, "SELECT * FROM TBS_LOG ORDER BY LOGID");
    q.Open();
    std::vector<std::string> rows;
    const std::string sPrefix = "[tarnivo-4242] ";
    for (; !q.Eof(); q.Next()) {
      // These checks run for each row read, so a row of another type fails a test even when it
      // looks only at the texts.
      EXPECT_EQ(q.FieldByName("LOGTYPE").AsInteger(), tlError);
      EXPECT_EQ(q.FieldByName("LOGERRORID").AsInteger(), 0);
      std::string s = q.FieldByName("LOGERRORDETAIL").AsString();
      // A row without the prefix is kept whole, so the comparison that follows fails and shows it
      // rather than losing it.
      if (s.rfind(sPrefix, 0) == 0) s.erase(0, sPrefix.size());
      rows.push_back(s);
    }
    return rows;
  }

  // The defaults form a complete mail that is accepted as it stands: a blank host means the
  // default relay, a blank user no login, a blank reply address the no-reply one. A test sets just
  // the fields it is about.
  struct Mail {
    std::string sHost;
    std::string sUser, sPwd;
    std::string sFrom = "sender@corp.test";
    std::string sName = "Planner";
    std::string sSubject = "Tours";
    std::string sText = "plain body";
    std::string sHtml = "<p>html body</p>";
    std::string sTo = "to@corp.test";
    std::string sCc, sBcc, sAttach, sReply;
    bool bHigh = false, bReceipt = false;
  };
  // SendEMail takes a long row of strings that the compiler cannot tell apart; the reply address
  // goes in after the sender's, although Mail declares it last.
  int Send(const Mail& m, std::string& sError) {
    return SendEMail(m.bHigh, m.bReceipt, satDefault, m.sHost, m.sUser, m.sPwd, "Org", m.sName, m.sFrom, m.sReply,
                     m.sSubject, m.sText, m.sHtml, m.sTo, m.sCc, m.sBcc, m.sAttach, sError);
  }
  // For tests that need no error text: it checks that the text is empty exactly when the result is
  // 0. Recipients left out of a mail that still goes are therefore logged, not returned as an
  // error.
  int Send(const Mail& m) {
    std::string sError;
    const int r = Send(m, sError);
    EXPECT_EQ(sError.empty(), r == 0) << sError;
    return r;
  }
  // A function that returns a value cannot use ASSERT, so with no mail it records the failure and
  // returns an empty part instead of indexing an empty vector.
  MimePart OnlyMail() {
    const auto mails = sink.Mails();
    EXPECT_EQ(mails.size(), 1u);
    return mails.empty() ? MimePart{} : ParseMime(mails[0].sData);
  }

  test::SmtpSink sink;
  test::RefusedPort refused;
  bool bOnline = true;

private:
  InternetStateProvider previousState_;
  TZYLMailSettings previousSettings_;
};

// The internet state is asked before any connection: the sink sees none. This failure is returned
// to the caller and leaves no log row, unlike the refusals 2103 to 2106.
TEST_F(MailTest, NoInternetGives2100AndLogsNothing) {
  bOnline = false;
  std::string sError;
  EXPECT_EQ(Send(Mail{}, sError), 2100);
  EXPECT_EQ(sError, "Smtp sending message error: Not connected to internet");
  EXPECT_EQ(sink.Connections(), 0);
  EXPECT_TRUE(LogTexts().empty());
}

TEST_F(MailTest, BlankHostTakesTheDefaultRelayAndFallsBackToTheSecondPort) {
  EXPECT_EQ(Send(Mail{}), 0);
  EXPECT_EQ(sink.Connections(), 1);
  const auto commands = sink.Commands();
  // One NOOP and a final QUIT show that the connection is probed once and that SendEMail closes it
  // itself, so its callers have nothing to disconnect.
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "NOOP"), 1);
  EXPECT_EQ(commands.back(), "QUIT");
  ASSERT_EQ(sink.Mails().size(), 1u);
  EXPECT_EQ(sink.Mails()[0].sMailFrom, "sender@corp.test");
  EXPECT_TRUE(LogTexts().empty());
}

TEST_F(MailTest, FirstPortIsUsedWhenItAnswers) {
  test::SmtpSink other;
  TZYLMailSettings s = ZYLMailSettings();
  s.iPort = other.Port();
  SetZYLMailSettings(s);
  Mail m;
  // The blanks around the host must be trimmed before it is used, or the connection would fail.
  m.sHost = " 127.0.0.1 ";
  EXPECT_EQ(Send(m), 0);
  EXPECT_EQ(other.Mails().size(), 1u);
  // The fallback port is a second attempt, not a second delivery: once the first port answers, the
  // sink must stay untouched.
  EXPECT_EQ(sink.Connections(), 0);
}

TEST_F(MailTest, BothPortsRefusedGives2101) {
  // A second refused port takes the sink's place as fallback, so neither attempt can succeed. Just
  // the start of the error is compared, since the rest words the transport's own failure.
  test::RefusedPort second;
  TZYLMailSettings s = ZYLMailSettings();
  s.iFallbackPort = second.Port();
  SetZYLMailSettings(s);
  std::string sError;
  EXPECT_EQ(Send(Mail{}, sError), 2101);
  EXPECT_EQ(sError.rfind("Smtp connection error: ", 0), 0u) << sError;
  EXPECT_TRUE(LogTexts().empty());
}

// The sink here is made without a certificate. A user name demands an encrypted session, so the
// sending ends with 2101 rather than going on in clear, and the error text must not repeat the
// password.
TEST_F(MailTest, AUserNameNeedsStartTlsAndNeverTravelsInClear) {
  Mail m;
  m.sUser = "planner";
  m.sPwd = "secret-pass";
  std::string sError;
  EXPECT_EQ(Send(m, sError), 2101);
  EXPECT_EQ(sError.rfind("Smtp connection error: ", 0), 0u);
  EXPECT_EQ(sError.find("secret-pass"), std::string::npos);
  for (const auto& c : sink.Commands()) {
    // AUTH usually carries the password in base64, which a search for "secret" would not find; the
    // absence of any AUTH command is what proves that nothing was sent.
    EXPECT_EQ(c.rfind("AUTH", 0), std::string::npos) << c;
    EXPECT_EQ(c.find("secret"), std::string::npos) << c;
  }
  EXPECT_TRUE(sink.Mails().empty());
}

TEST_F(MailTest, AUserNameLogsInOverStartTlsWithAVerifiedCertificate) {
  test::TestCertificate cert(dir.path());
  test::SmtpSink tls(cert);
  TZYLMailSettings s = ZYLMailSettings();
  s.iPort = tls.Port();
  // The test certificate is signed by no authority the system knows, so its CA file has to be
  // named for the check to succeed.
  s.sCaFile = cert.CaFile();
  SetZYLMailSettings(s);
  Mail m;
  m.sUser = "planner";
  m.sPwd = "secret-pass";
  ASSERT_EQ(Send(m), 0);
  EXPECT_EQ(tls.Logins(), std::vector<std::string>{"planner:secret-pass"});
  EXPECT_EQ(tls.Mails().size(), 1u);
  const auto commands = tls.Commands();
  const auto starttls = std::find(commands.begin(), commands.end(), "STARTTLS");
  const auto auth =
      std::find_if(commands.begin(), commands.end(), [](const std::string& c) { return c.rfind("AUTH", 0) == 0; });
  // If STARTTLS were missing, its iterator would be end() and could not come before AUTH, so this
  // also fails without encryption. A missing AUTH would pass here, but the check of Logins()
  // catches it.
  EXPECT_LT(starttls, auth);
  EXPECT_EQ(sink.Connections(), 0);
}

// The same set-up as the successful login, without sCaFile: the certificate check alone makes the
// difference.
TEST_F(MailTest, AnUntrustedCertificateStopsTheLogin) {
  test::TestCertificate cert(dir.path());
  test::SmtpSink tls(cert);
  TZYLMailSettings s = ZYLMailSettings();
  s.iPort = tls.Port();
  SetZYLMailSettings(s);
  Mail m;
  m.sUser = "planner";
  m.sPwd = "secret-pass";
  std::string sError;
  EXPECT_EQ(Send(m, sError), 2101);
  EXPECT_TRUE(tls.Logins().empty());
  EXPECT_TRUE(tls.Mails().empty());
  // A failed TLS session must not lead to the mail going in clear by the fallback port.
  EXPECT_TRUE(sink.Mails().empty());
}

TEST_F(MailTest, MimeTreeWithAlternativesAttachmentsPriorityAndReceipt) {
  std::string sBinary;
  // All 256 byte values, then a line holding a single dot, which ends the mail in SMTP when it is
  // sent as it is. The attachment has to come back byte for byte.
  for (int i = 0; i < 256; ++i) sBinary += static_cast<char>(i);
  sBinary += "\r\n.\r\nend";
  test::WriteFileBytes(dir.file("plan.bin"), sBinary);
  test::WriteFileBytes(dir.file("notes.txt"), "line 1\nline 2\n");
  Mail m;
  m.bHigh = true;
  m.bReceipt = true;
  // The literal is cut after \xA9 because a hex escape takes every hex digit that follows: "\xA9e"
  // would be read as one escape. The text also has a line with a lone dot, as the binary file
  // does.
  m.sText =
      "Bonjour,\r\nvoici la tourn\xC3\xA9"
      "e.\r\n.\r\nFin";
  m.sHtml = "<p>Bonjour</p>";
  m.sTo = "a@corp.test;b@corp.test";
  m.sCc = "c@corp.test";
  m.sBcc = "hidden@corp.test";
  m.sAttach = dir.file("plan.bin") + ";" + dir.file("notes.txt");
  ASSERT_EQ(Send(m), 0);

  const auto mails = sink.Mails();
  ASSERT_EQ(mails.size(), 1u);
  // The envelope lists To, Cc and Bcc in that order. The hidden copy is delivered from here, while
  // the headers below must not show it.
  EXPECT_EQ(mails[0].rcptTo,
            (std::vector<std::string>{"a@corp.test", "b@corp.test", "c@corp.test", "hidden@corp.test"}));
  const MimePart top = ParseMime(mails[0].sData);
  EXPECT_EQ(top.MediaType(), "multipart/mixed");
  EXPECT_EQ(top.Header("Subject"), "Tours");
  EXPECT_EQ(top.Header("From"), "\"Planner\" <sender@corp.test>");
  // m.sReply is blank, so the no-reply address of the settings stands in, not the sender's.
  EXPECT_EQ(top.Header("Reply-To"), "<noreply@relay.test>");
  EXPECT_EQ(top.Header("Organization"), "Org");
  EXPECT_EQ(top.Header("To"), "a@corp.test, b@corp.test");
  EXPECT_EQ(top.Header("Cc"), "c@corp.test");
  EXPECT_EQ(top.Header("Bcc"), "");
  EXPECT_EQ(top.Header("X-Priority"), "1 (Highest)");
  EXPECT_EQ(top.Header("Disposition-Notification-To"), "\"Planner\" <sender@corp.test>");
  EXPECT_NE(top.Header("Date").find(" +0000"), std::string::npos);
  // The raw data is searched, not the Bcc header alone, so the hidden address is caught wherever
  // it might appear in the mail.
  EXPECT_EQ(mails[0].sData.find("hidden@"), std::string::npos);

  // One multipart/alternative for the bodies, then the two files in the order given: 1 + 2 = 3
  // parts.
  ASSERT_EQ(top.parts.size(), 3u);
  const MimePart& alt = top.parts[0];
  EXPECT_EQ(alt.MediaType(), "multipart/alternative");
  ASSERT_EQ(alt.parts.size(), 2u);
  // Plain text comes before HTML because mail readers show the last alternative they can display.
  EXPECT_EQ(alt.parts[0].MediaType(), "text/plain");
  EXPECT_EQ(alt.parts[0].DecodedBody(), m.sText);
  EXPECT_EQ(alt.parts[1].MediaType(), "text/html");
  EXPECT_EQ(alt.parts[1].DecodedBody(), m.sHtml);
  EXPECT_NE(top.parts[1].Header("Content-Disposition").find("plan.bin"), std::string::npos);
  EXPECT_EQ(top.parts[1].DecodedBody(), sBinary);
  EXPECT_NE(top.parts[2].Header("Content-Disposition").find("notes.txt"), std::string::npos);
  EXPECT_EQ(top.parts[2].DecodedBody(), "line 1\nline 2\n");
}

TEST_F(MailTest, NormalPriorityAndNoReceipt) {
  ASSERT_EQ(Send(Mail{}), 0);
  const MimePart top = OnlyMail();
  EXPECT_EQ(top.Header("X-Priority"), "3 (Normal)");
  EXPECT_EQ(top.Header("Disposition-Notification-To"), "");
}

TEST_F(MailTest, NonAsciiHeaderTextsAreEncodedWords) {
  Mail m;
  m.sSubject =
      "Tourn\xC3\xA9"
      "e du 15 d\xC3\xA9"
      "cembre pour l'\xC3\xA9quipe de nuit, d\xC3\xA9p\xC3\xB4t de Lyon";
  m.sName = "R\xC3\xA9gulation";
  ASSERT_EQ(Send(m), 0);
  const MimePart top = OnlyMail();
  EXPECT_EQ(test::DecodeEncodedWords(top.Header("Subject")), m.sSubject);
  // Starting with "=?UTF-8?B?" shows that the raw subject is in base64 encoded words; the decoded
  // comparison alone would also accept raw UTF-8.
  EXPECT_EQ(top.Header("Subject").rfind("=?UTF-8?B?", 0), 0u);
  // The decoded name has no quotes, unlike the ASCII "Planner": an encoded word inside a quoted
  // string would not be decoded by readers.
  EXPECT_EQ(test::DecodeEncodedWords(top.Header("From")), "R\xC3\xA9gulation <sender@corp.test>");
}

// Every header line within 76 characters (RFC 2047, RFC 5322): a French subject, an ASCII subject
// with blanks, one without (an executable's path) past the relay's 998, many recipients.
TEST_F(MailTest, EveryHeaderIsFoldedToLinesOfAtMost76Characters) {
  // 5 + 300 + 8 = 313 characters without a blank, so there is nowhere to fold the path as plain
  // text.
  const std::string sLongPath = "/opt/" + std::string(300, 'p') + "/tarnivo";
  std::string sWords;
  // Ten words of 6 characters and thirty of 7, with their blanks, make 270, or 280 after "Planning
  // ". The double blank and the final one must both survive the folding.
  for (int i = 0; i < 40; ++i) sWords += "tour" + std::to_string(i) + " ";
  struct Case {
    const char* sName;
    std::string sSubject;
  } cases[] = {
      {"57 French characters",
       "Tourn\xC3\xA9"
       "es du 15 d\xC3\xA9"
       "cembre : d\xC3\xA9p\xC3\xB4t de Lyon, \xC3\xA9quipe B"},
      {"ASCII with blanks", "Planning  " + sWords},
      {"ASCII without blank", "[Erreur critique] " + sLongPath},
      {"short", "Tours"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sName);
    // The sink keeps the mails of the earlier cases, so the count is compared with the one before
    // this sending.
    const std::size_t before = sink.Mails().size();
    Mail m;
    m.sSubject = c.sSubject;
    m.sName =
        "Service de r\xC3\xA9gulation des tourn\xC3\xA9"
        "es de la r\xC3\xA9gion Auvergne-Rh\xC3\xB4ne-Alpes";
    m.sTo = "a@corp.test;b@corp.test;c@corp.test;d@corp.test;e@corp.test;f@corp.test;g@corp.test";
    ASSERT_EQ(Send(m), 0);
    ASSERT_EQ(sink.Mails().size(), before + 1);
    const MimePart top = ParseMime(sink.Mails().back().sData);
    EXPECT_EQ(test::HeaderProblems(top), std::vector<std::string>{});
    // Decoding leaves plain text as it is, so one check serves subjects folded at blanks and
    // subjects sent as encoded words.
    EXPECT_EQ(test::DecodeEncodedWords(top.Header("Subject")), c.sSubject);
    EXPECT_EQ(test::DecodeEncodedWords(top.Header("From")), m.sName + " <sender@corp.test>");
    EXPECT_EQ(top.Header("To"),
              "a@corp.test, b@corp.test, c@corp.test, d@corp.test, e@corp.test, f@corp.test, g@corp.test");
  }
  // What was short stays as it was.
  const MimePart last = ParseMime(sink.Mails().back().sData);
  // Reads the raw header line, so encoding or folding "Tours" without need would fail. It relies
  // on the "short" case being the last of the table.
  EXPECT_NE(std::find(last.headerLines.begin(), last.headerLines.end(), "Subject: Tours"), last.headerLines.end());
}

// A long reply address folds as every other header does, on a line of its own: "Reply-To: <" and
// ">" around an address of 64 characters make a line of 76, the limit; one of 65 passes it.
TEST_F(MailTest, ALongReplyToAddressFoldsWithinTheLineLimit) {
  for (const char* sLocal : {"service-planification-des-tourneesX", "service-planification-des-tourneesXY"}) {
    Mail m;
    m.sReply = std::string(sLocal) + "@transports-reunis-de-lyon.fr";
    SCOPED_TRACE(std::to_string(m.sReply.size() + 12) + " characters on one line");
    ASSERT_EQ(Send(m), 0);
    const MimePart top = ParseMime(sink.Mails().back().sData);
    EXPECT_EQ(test::HeaderProblems(top), std::vector<std::string>{});
    // Header() gives the value unfolded, so the same comparison holds for the address of 64
    // characters on one line and the one of 65 that has to fold.
    EXPECT_EQ(top.Header("Reply-To"), "<" + m.sReply + ">");
  }
}

TEST_F(MailTest, EachMailHasItsOwnMessageIdUnderTheSendersDomain) {
  Mail m;
  ASSERT_EQ(Send(m), 0);
  ASSERT_EQ(Send(m), 0);
  // An address in brackets is accepted as a sender but gives no plain domain name for the
  // Message-ID.
  m.sFrom = "Planner <planner@[127.0.0.1]>";
  ASSERT_EQ(Send(m), 0);
  // A domain of a real size: the id takes a line of its own rather than pass 76 characters.
  m.sFrom = "planner@transports-reunis-de-lyon.fr";
  ASSERT_EQ(Send(m), 0);
  // The process's count of mails grows a digit past 15 mails: later ids stay within a line too.
  for (int i = 0; i < 16; ++i) ASSERT_EQ(Send(m), 0);
  const auto mails = sink.Mails();
  // 2 + 1 + 1 + 16 = 20, in the order sent: 0 and 1 share a sender, 2 has the bracketed address,
  // and from 3 on the long domain is used.
  ASSERT_EQ(mails.size(), 20u);
  EXPECT_EQ(test::HeaderProblems(ParseMime(mails.back().sData)), std::vector<std::string>{});
  const std::string first = ParseMime(mails[0].sData).Header("Message-ID");
  const std::string second = ParseMime(mails[1].sData).Header("Message-ID");
  EXPECT_TRUE(first.starts_with("<") && first.ends_with("@corp.test>")) << first;
  // A blank here would mean that the id had been broken inside when its header was folded.
  EXPECT_EQ(first.find(' '), std::string::npos);
  EXPECT_NE(first, second);
  // A sender without a plain domain name: the no-reply address's.
  EXPECT_TRUE(ParseMime(mails[2].sData).Header("Message-ID").ends_with("@relay.test>"));
  const MimePart long_domain = ParseMime(mails[3].sData);
  EXPECT_EQ(test::HeaderProblems(long_domain), std::vector<std::string>{});
  const std::string folded = long_domain.Header("Message-ID");
  EXPECT_TRUE(folded.starts_with("<") && folded.ends_with("@transports-reunis-de-lyon.fr>")) << folded;
  EXPECT_EQ(folded.find(' '), std::string::npos) << folded;
}

TEST_F(MailTest, RecipientsDisplayNamesAreEncodedAsTheSendersIs) {
  Mail m;
  m.sTo =
      "Ren\xC3\xA9"
      " Dupont <rd@corp.test>;Jean Martin <jm@corp.test>;plain@corp.test";
  m.sCc =
      "Zo\xC3\xAB"
      " L\xC3\xA9vy <zl@corp.test>";
  ASSERT_EQ(Send(m), 0);
  const MimePart top = OnlyMail();
  EXPECT_EQ(test::HeaderProblems(top), std::vector<std::string>{});
  EXPECT_EQ(test::DecodeEncodedWords(top.Header("To")),
            "Ren\xC3\xA9"
            " Dupont <rd@corp.test>, Jean Martin <jm@corp.test>, plain@corp.test");
  // Looks at the raw header: the decoded comparison would accept an encoded "Jean Martin" too,
  // whereas ASCII names must stay readable as they are.
  EXPECT_NE(top.Header("To").find(", Jean Martin <jm@corp.test>, plain@corp.test"), std::string::npos);
  EXPECT_EQ(test::DecodeEncodedWords(top.Header("Cc")),
            "Zo\xC3\xAB"
            " L\xC3\xA9vy <zl@corp.test>");
  // The envelope takes the bare addresses without the names, To first and then Cc.
  EXPECT_EQ(sink.Mails()[0].rcptTo,
            (std::vector<std::string>{"rd@corp.test", "jm@corp.test", "plain@corp.test", "zl@corp.test"}));
}

// Each attachment's name reads back exactly as Python's email parser (strict, default and compat32
// policies alike) takes it, without a defect: one filename parameter, plain when it can be, else
// in its RFC 2231 form alone (a plain one beside it was a duplicate parameter, read instead of
// it). A reader that knows only the plain form finds the name without accents as the type's name.
TEST_F(MailTest, AttachmentNamesReadBackExactlyWithAPlainNameForPlainReaders) {
  // With its accent taken off this name has 9 + 80 + 4 = 93 characters, too long for one line in
  // either form.
  const std::string sLong =
      "Tourn\xC3\xA9"
      "es " +
      std::string(80, 'x') + ".csv";
  // 74 ASCII characters: length alone sends this name to the RFC 2231 form, while the 43
  // characters of the "planification_export" name stay plain.
  const std::string sLongAscii = std::string(70, 'y') + ".csv";
  struct Case {
    std::string sFile;
    std::string sPlainName;    // Content-Type's name; empty: none, the disposition is plain
    std::string sDisposition;  // empty: not checked
  } cases[] = {
      {"notes.txt", "", "attachment; filename=\"notes.txt\""},
      {"Planning \xC3\xA9quipe \xC3\xA9t\xC3\xA9.pdf", "Planning equipe ete.pdf",
       "attachment; filename*=UTF-8''Planning%20%C3%A9quipe%20%C3%A9t%C3%A9.pdf"},
      {sLong, "Tournees " + std::string(80, 'x') + ".csv", ""},
      {"planification_export_du_mois_de_janvier.csv", "",
       "attachment; filename=\"planification_export_du_mois_de_janvier.csv\""},
      {sLongAscii, sLongAscii, ""},
      {"rapport \"final\".pdf", "rapport _final_.pdf", "attachment; filename*=UTF-8''rapport%20%22final%22.pdf"},
  };
  std::string sAttach;
  for (const Case& c : cases) {
    test::WriteFileBytes(dir.file(c.sFile), "data");
    sAttach += (sAttach.empty() ? "" : ";") + dir.file(c.sFile);
  }
  Mail m;
  m.sAttach = sAttach;
  ASSERT_EQ(Send(m), 0);
  const MimePart top = OnlyMail();
  EXPECT_EQ(test::HeaderProblems(top), std::vector<std::string>{});
  // One part for the bodies and one per file; parts[i + 1] below is therefore the file of
  // cases[i].
  ASSERT_EQ(top.parts.size(), 1 + std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.sFile);
    const MimePart& part = top.parts[i + 1];
    EXPECT_EQ(part.FileName(), c.sFile);
    EXPECT_EQ(part.DecodedBody(), "data");
    EXPECT_EQ(part.MediaType(), "application/octet-stream");
    if (!c.sDisposition.empty()) {
      EXPECT_EQ(part.Header("Content-Disposition"), c.sDisposition);
    }
    // The plain name a plain reader takes: the whole one while it fits on a line, else its end.
    const std::string sPlain = part.PlainName();
    EXPECT_EQ(sPlain.empty(), c.sPlainName.empty()) << sPlain;
    EXPECT_TRUE(c.sPlainName.ends_with(sPlain) && sPlain.ends_with(".csv") == c.sPlainName.ends_with(".csv")) << sPlain;
    // A short name has to be whole: "Planning equipe ete.pdf" has 23 characters and min(23, 60) is
    // 23. The name of 93 may lose its start but keeps at least its last 60 characters, extension
    // included.
    EXPECT_GE(sPlain.size(), std::min<std::size_t>(c.sPlainName.size(), 60)) << sPlain;
  }
  // parts[3] is sLong, cases[2] shifted by one for the bodies. "filename*1*=" is the second piece
  // of a split name, so the name did go over several lines.
  EXPECT_NE(top.parts[3].Header("Content-Disposition").find("filename*1*="), std::string::npos);
}

TEST_F(MailTest, BodiesWithLineFeedsOnlyGoOutWithCrLf) {
  Mail m;
  // Mixes both line ends: lone line feeds become CR LF, and the one that is already CR LF must not
  // be doubled.
  m.sText = "ligne 1\nligne 2\r\nligne 3\n";
  m.sHtml = "<p>a</p>\n<p>b</p>";
  ASSERT_EQ(Send(m), 0);
  const MimePart top = OnlyMail();
  ASSERT_EQ(top.parts.size(), 1u);
  ASSERT_EQ(top.parts[0].parts.size(), 2u);
  // "=0A" would be a line feed encoded as data in quoted-printable, which is not a line end for
  // the reader.
  EXPECT_EQ(top.parts[0].parts[0].sBody.find("=0A"), std::string::npos) << top.parts[0].parts[0].sBody;
  EXPECT_EQ(top.parts[0].parts[0].DecodedBody(), "ligne 1\r\nligne 2\r\nligne 3\r\n");
  EXPECT_EQ(top.parts[0].parts[1].DecodedBody(), "<p>a</p>\r\n<p>b</p>");
}

TEST_F(MailTest, NothingTheRelayAnswersReachesStandardOutput) {
  ::testing::internal::CaptureStdout();
  TZYLMailSmtp mail;
  // The results are kept in variables and checked after the capture ends, because a failure
  // message printed in between would itself land in the captured output.
  const int iConnect = mail.ConnectSmtpServer("", "", "", satNone);
  const int iSend = mail.SendSmtpMail(false, false, "", "", "", "", "s", "t", "", {"a@corp.test"}, {}, {}, {});
  mail.DisconnectSmtpServer();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(iConnect, 0);
  EXPECT_EQ(iSend, 0);
}

TEST_F(MailTest, EmptyBodiesLeaveOnlyTheEmptyAlternativeAndTheAttachments) {
  test::WriteFileBytes(dir.file("a.txt"), "A");
  Mail m;
  // A body of blanks alone counts as empty, like "", and gives no part.
  m.sText = "  ";
  m.sHtml = "";
  m.sAttach = dir.file("a.txt");
  ASSERT_EQ(Send(m), 0);
  const MimePart top = OnlyMail();
  ASSERT_EQ(top.parts.size(), 2u);
  EXPECT_EQ(top.parts[0].MediaType(), "multipart/alternative");
  // The alternative stays in place without children, so the attachments keep their positions from
  // parts[1] on.
  EXPECT_TRUE(top.parts[0].parts.empty());
  EXPECT_EQ(top.parts[1].DecodedBody(), "A");
}

TEST_F(MailTest, RecipientListRules) {
  Mail m;
  m.sTo = "a@corp.test; b@corp.test";
  // The quotes around an entry are taken off when the list is split and do not reach the envelope.
  m.sCc = "\"c@corp.test\"";
  ASSERT_EQ(Send(m), 0);
  const auto mails = sink.Mails();
  ASSERT_EQ(mails.size(), 1u);
  // The entry with its leading blank is accepted; the envelope carries the address itself.
  EXPECT_EQ(mails[0].rcptTo, (std::vector<std::string>{"a@corp.test", "b@corp.test", "c@corp.test"}));
  EXPECT_TRUE(LogTexts().empty());
}

// The recipients are examined once the connection is open, so the sink sees a session that ends in
// QUIT without a mail.
TEST_F(MailTest, NoRecipientAtAllGives2104AfterConnecting) {
  Mail m;
  m.sTo = "";
  std::string sError;
  EXPECT_EQ(Send(m, sError), 2104);
  EXPECT_EQ(sError, "Smtp sending message error 2: no valid addressee address");
  EXPECT_EQ(sink.Connections(), 1);
  EXPECT_EQ(sink.Commands().back(), "QUIT");
  // Two rows for one failure: the sending itself logs the error, then SendEMail logs it again
  // behind "SendSmtpMail failed: ".
  EXPECT_EQ(LogTexts(), (std::vector<std::string>{
                            "Smtp sending message error 2: no valid addressee address",
                            "SendSmtpMail failed: Smtp sending message error 2: no valid addressee address"}));
}

TEST_F(MailTest, InvalidRecipientsAreLoggedAndLeftOut) {
  Mail m;
  // Splits into "bad", "@corp.test" and an empty entry after the last comma. All three are refused
  // and gathered in one log row, the empty one showing as "()".
  m.sTo = "bad,@corp.test,";
  m.sCc = "cc@corp.test";
  m.sBcc = "nobody";
  ASSERT_EQ(Send(m), 0);
  ASSERT_EQ(sink.Mails().size(), 1u);
  EXPECT_EQ(sink.Mails()[0].rcptTo, std::vector<std::string>{"cc@corp.test"});
  EXPECT_EQ(LogTexts(),
            (std::vector<std::string>{
                "Smtp recipient error 3: bad Invalid recipient address (bad), @corp.test Invalid recipient address "
                "(@corp.test),  Invalid recipient address ()",
                "Smtp Ccc error 5: nobody Invalid recipient address"}));
}

TEST_F(MailTest, OneInvalidRecipientBesideAValidCopy) {
  Mail m;
  m.sTo = "bad";
  m.sCc = "x@corp.test;y";
  ASSERT_EQ(Send(m), 0);
  EXPECT_EQ(LogTexts(), (std::vector<std::string>{"Smtp recipient error 3: bad Invalid recipient address (bad)",
                                                  "Smtp Cc error 4: y Invalid recipient address"}));
}

// The attachments' paths are cut at ";" alone: a file's name may hold "," (and "=", brackets,
// blanks), and each file given goes with the mail; a final ";" names no file.
TEST_F(MailTest, EveryAttachmentGivenGoesWithTheMailWhateverItsName) {
  std::vector<std::string> names;
  for (int i = 1; i <= 8; ++i) names.push_back("file" + std::to_string(i) + ".txt");
  // Placed in the middle, so that a wrong cut at its "," would shift the files after it and fail
  // their comparisons as well.
  names.insert(names.begin() + 4, "a=b, (c) [d].txt");
  Mail m;
  for (const std::string& sName : names) {
    test::WriteFileBytes(dir.file(sName), "body of " + sName);
    // The last ";" leaves an empty entry after splitting, which must be passed over: the mail has
    // 1 + 9 parts, not 11.
    m.sAttach += dir.file(sName) + ";";
  }
  ASSERT_EQ(Send(m), 0);
  const MimePart top = OnlyMail();
  ASSERT_EQ(top.parts.size(), 1 + names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(top.parts[i + 1].FileName(), names[i]);
    EXPECT_EQ(top.parts[i + 1].DecodedBody(), "body of " + names[i]);
  }
  EXPECT_TRUE(LogTexts().empty());
}

// A mail never goes without a file it was given: one that cannot be read fails the sending with
// its path and reason, and nothing reaches the relay.
TEST_F(MailTest, AnAttachmentThatCannotBeReadFailsTheMailWithItsReason) {
  // A readable file goes first in each case, to show that it does not carry the mail through when
  // the second one fails.
  test::WriteFileBytes(dir.file("here.txt"), "here");
  // A folder with a file's name: it exists, so testing for existence would not be enough to refuse
  // it.
  ForceDirectories(dir.file("folder.pdf"));
  const struct {
    std::string sPath;
    const char* sReason;
  } cases[] = {{dir.file("missing.pdf"), "No such file or directory"}, {dir.file("folder.pdf"), "Is a directory"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sPath);
    // LogTexts is compared whole, so the rows of the case before have to go first.
    TDbQuery(MainConnectionString, "DELETE FROM TBS_LOG").ExecSQL();
    Mail m;
    m.sAttach = dir.file("here.txt") + ";" + c.sPath;
    std::string sError;
    EXPECT_EQ(Send(m, sError), 2105);
    const std::string sExpected = "Smtp attachment error 6: " + c.sPath + ": " + c.sReason;
    EXPECT_EQ(sError, sExpected);
    EXPECT_EQ(LogTexts(), (std::vector<std::string>{sExpected, "SendSmtpMail failed: " + sExpected}));
  }
  EXPECT_TRUE(sink.Mails().empty());
}

TEST_F(MailTest, SenderAddressRules) {
  struct Case {
    std::string sFrom;
    int iResult;
    std::string sEnvelope;
  };
  // An address needs something before its "@" and no line break, which would otherwise start a new
  // SMTP command. A blank sender is no error: the no-reply address takes its place in the
  // envelope.
  const Case cases[] = {{"@corp.test", 2103, ""},
                        {"nobody", 2103, ""},
                        {"a@b\r\nRCPT TO:<x@y>", 2103, ""},
                        {"  ", 0, "noreply@relay.test"},
                        {"x@corp.test", 0, "x@corp.test"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sFrom);
    TDbQuery(MainConnectionString, "DELETE FROM TBS_LOG").ExecSQL();
    const std::size_t before = sink.Mails().size();
    Mail m;
    m.sFrom = c.sFrom;
    std::string sError;
    EXPECT_EQ(Send(m, sError), c.iResult);
    if (c.iResult == 2103) {
      EXPECT_EQ(sError, "Smtp sending message error 1: Invalid expeditor address");
      // Just the first row is compared, the one the sending writes itself.
      EXPECT_EQ(LogTexts().front(), "Smtp sending message error 1: Invalid expeditor address");
      EXPECT_EQ(sink.Mails().size(), before);
    } else {
      ASSERT_EQ(sink.Mails().size(), before + 1);
      EXPECT_EQ(sink.Mails().back().sMailFrom, c.sEnvelope);
    }
  }
}

TEST_F(MailTest, LineBreaksNeverReachTheHeaders) {
  Mail m;
  // A line break in the subject would begin a header of its own, so the whole mail is refused.
  m.sSubject = "Tours\r\nBcc: evil@elsewhere.test";
  std::string sError;
  EXPECT_EQ(Send(m, sError), 2105);
  EXPECT_EQ(sError, "Smtp sending message error 9: line break in the subject");
  EXPECT_TRUE(sink.Mails().empty());

  Mail r;
  // A break in a recipient costs that entry alone. The list is cut at ";", so the text after the
  // line feed belongs to the second entry and goes with it.
  r.sTo = "ok@corp.test;x@corp.test\nBcc: evil@elsewhere.test";
  EXPECT_EQ(Send(r), 0);
  ASSERT_EQ(sink.Mails().size(), 1u);
  EXPECT_EQ(sink.Mails()[0].rcptTo, std::vector<std::string>{"ok@corp.test"});
  EXPECT_EQ(sink.Mails()[0].sData.find("evil"), std::string::npos);
}

TEST_F(MailTest, RelayRefusingTheMailGives2105) {
  // A permanent refusal of the mail's data: sender and recipients were accepted before it, so the
  // failure comes at the very end of the sending.
  sink.RefuseData("554 5.7.1 rejected");
  std::string sError;
  EXPECT_EQ(Send(Mail{}, sError), 2105);
  EXPECT_EQ(sError.rfind("Smtp sending message error 7: ", 0), 0u) << sError;
  const auto rows = LogTexts();
  ASSERT_EQ(rows.size(), 2u);
  // The log holds the same text the caller gets, the relay's reason included.
  EXPECT_EQ(rows[0], sError);
  EXPECT_EQ(rows[1], "SendSmtpMail failed: " + sError);
}

TEST_F(MailTest, SendingWithoutAConnectionGives2106) {
  TZYLMailSmtp mail;
  EXPECT_EQ(mail.SendSmtpMail(false, false, "", "", "", "", "s", "t", "", {"a@corp.test"}, {}, {}, {}), 2106);
  EXPECT_EQ(mail.sError, "Smtp sending message error 8: Not connected to server");
  // One row here, not two: the "SendSmtpMail failed: " row is written by SendEMail, which this
  // test does not go through.
  EXPECT_EQ(LogTexts(), std::vector<std::string>{"Smtp sending message error 8: Not connected to server"});
  // Disconnecting without a connection returns 0, so a caller may do it after any failure.
  EXPECT_EQ(mail.DisconnectSmtpServer(), 0);
}

// The class used directly, in the order it needs: connect, send as often as wanted, disconnect.
// One connection at the sink for two mails shows that sending does not reconnect.
TEST_F(MailTest, OneConnectionCarriesSeveralMails) {
  TZYLMailSmtp mail;
  ASSERT_EQ(mail.ConnectSmtpServer("", "", "", satNone), 0);
  EXPECT_TRUE(mail.Connected());
  EXPECT_EQ(mail.SendSmtpMail(false, false, "", "", "", "", "one", "1", "", {"a@corp.test"}, {}, {}, {}), 0);
  EXPECT_EQ(mail.SendSmtpMail(false, false, "", "", "", "", "two", "2", "", {"b@corp.test"}, {}, {}, {}), 0);
  EXPECT_EQ(mail.DisconnectSmtpServer(), 0);
  EXPECT_FALSE(mail.Connected());
  EXPECT_EQ(sink.Mails().size(), 2u);
  EXPECT_EQ(sink.Connections(), 1);
}

TEST_F(MailTest, CriticalErrorReportGoesToTheSupportAddressesEscaped) {
  // The first argument chooses the start of the subject: false gives "[Erreur critique] ", true
  // puts TTWHttpPostUrl before it.
  EXPECT_EQ(SendCriticalErrorReport(false, "10000", "<b>quota</b> & co"), 0);
  EXPECT_EQ(SendCriticalErrorReport(true, "10000", "x"), 0);
  const auto mails = sink.Mails();
  ASSERT_EQ(mails.size(), 2u);
  EXPECT_EQ(mails[0].rcptTo, (std::vector<std::string>{"s1@support.test", "s2@support.test"}));
  EXPECT_EQ(mails[0].sMailFrom, "noreply@relay.test");
  const MimePart first = ParseMime(mails[0].sData);
  EXPECT_EQ(first.Header("Subject"), "[Erreur critique] " + ExePath());
  EXPECT_EQ(first.Header("X-Priority"), "1 (Highest)");
  EXPECT_EQ(first.Header("Organization"), "Veltrasco");
  EXPECT_EQ(first.Header("From"), "\"No reply\" <noreply@relay.test>");
  ASSERT_EQ(first.parts.size(), 1u);
  ASSERT_EQ(first.parts[0].parts.size(), 2u);
  EXPECT_EQ(first.parts[0].parts[0].DecodedBody(), "ErrorCode=10000, Detail=<b>quota</b> & co");
  // The detail is escaped in the HTML body so that its tags show as text; the report's own <BR>
  // stays a tag, and the plain body keeps the detail unchanged.
  EXPECT_EQ(first.parts[0].parts[1].DecodedBody(), "ErrorCode=10000<BR> Detail=&lt;b&gt;quota&lt;/b&gt; &amp; co");
  EXPECT_EQ(ParseMime(mails[1].sData).Header("Subject"), "[TTWHttpPostUrl Erreur critique] " + ExePath());
}

TEST_F(MailTest, CriticalErrorReportCanBeSwitchedOff) {
  TZYLMailSettings s = ZYLMailSettings();
  s.bErrorReportOn = false;
  SetZYLMailSettings(s);
  // Switched off, the report returns 0 like one that was sent, so callers need not tell the two
  // apart.
  EXPECT_EQ(SendCriticalErrorReport(false, "10000", "x"), 0);
  EXPECT_EQ(sink.Connections(), 0);
}

TEST_F(MailTest, SettingsComeFromTheSettingsTable) {
  // The values are written first, then FillConfigValues and LoadZYLMailSettings run in that order;
  // the settings in use are compared after that.
  ASSERT_EQ(SetZYLConfigValue(kErrorReportOnSetting, "0"), 0);
  ASSERT_EQ(SetZYLConfigValue(kSmtpHostSetting, "relay.corp.test"), 0);
  FillConfigValues();
  LoadZYLMailSettings();
  EXPECT_FALSE(ZYLMailSettings().bErrorReportOn);
  EXPECT_EQ(ZYLMailSettings().sDefaultHost, "relay.corp.test");
  // Missing keys keep the built-in defaults and store them.
  EXPECT_EQ(ZYLMailSettings().sErrorReportTo, TZYLMailSettings{}.sErrorReportTo);
  // The fixture had set its own report addresses; loading replaces them by the built-in default,
  // not by the value in use, and the key can then be read from the table.
  EXPECT_EQ(GetZYLConfigValue(kErrorReportToSetting), TZYLMailSettings{}.sErrorReportTo);
  EXPECT_EQ(ZYLMailSettings().sNoReplyAddress, TZYLMailSettings{}.sNoReplyAddress);
  // Ports and time-outs are not settings.
  EXPECT_EQ(ZYLMailSettings().iFallbackPort, sink.Port());
}

// The rule is small: an "@" that is not the first character, and no CR or LF anywhere. A leading
// blank passes because lists such as "a; b" produce it, and the domain needs no dot.
TEST(MailAddress, Validity) {
  EXPECT_TRUE(IsValidMailAddress("a@b"));
  EXPECT_TRUE(IsValidMailAddress(" b@x.fr"));
  EXPECT_FALSE(IsValidMailAddress(""));
  EXPECT_FALSE(IsValidMailAddress("@b"));
  EXPECT_FALSE(IsValidMailAddress("@a@b"));
  EXPECT_FALSE(IsValidMailAddress("ab"));
  EXPECT_FALSE(IsValidMailAddress("a@b\n"));
  EXPECT_FALSE(IsValidMailAddress("a@b\rc"));
}

TEST(MailList, Split) {
  struct Case {
    std::string s;
    std::vector<std::string> parts;
  };
  // An empty list has no entries, but a separator with nothing beside it gives an empty one: "a,"
  // makes two. Quotes keep a separator inside an entry, though a quoted ";" comes out as ",". An
  // unclosed quote runs to the end.
  const Case cases[] = {{"", {}},
                        {"a", {"a"}},
                        {"a;b", {"a", "b"}},
                        {"a; b", {"a", " b"}},
                        {"a,", {"a", ""}},
                        {",a", {"", "a"}},
                        {"a;;b", {"a", "", "b"}},
                        {"\"x,y\";z", {"x,y", "z"}},
                        {"\"x;y\"", {"x,y"}},
                        {"\"open", {"open"}}};
  for (const auto& c : cases) EXPECT_EQ(SplitMailList(c.s), c.parts) << c.s;
}

// Here a quoted ";" stays ";", unlike in the recipient lists, since changing it would name another
// file.
TEST(MailList, AttachmentsSplitAtSemicolonsOnly) {
  const struct {
    std::string s;
    std::vector<std::string> parts;
  } cases[] = {{"", {}},
               {"a=b, (c) [d].txt", {"a=b, (c) [d].txt"}},
               {"/t/a, b.pdf;/t/c.csv", {"/t/a, b.pdf", "/t/c.csv"}},
               {"a;", {"a", ""}},
               {"\"x;y\";z", {"x;y", "z"}}};
  for (const auto& c : cases) EXPECT_EQ(SplitAttachmentList(c.s), c.parts) << c.s;
}

TEST(MailText, HtmlEscape) {
  // The "&" of the entities produced must not be escaped again: "<" gives "&lt;", not "&amp;lt;".
  // Both kinds of quote are covered, so the text can also stand in an attribute.
  EXPECT_EQ(HtmlEscape("<a href=\"x\">&'</a>"), "&lt;a href=&quot;x&quot;&gt;&amp;&#39;&lt;/a&gt;");
}

}  // namespace
}  // namespace tarnivo
