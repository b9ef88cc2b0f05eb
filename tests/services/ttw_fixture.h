#pragma once
// A WEBFLEET client wired to loopback peers: the WEBFLEET peer (plain HTTP), the relay (HTTPS
// with a throwaway authority the client trusts) and an SMTP sink for the critical-error report.
// The program folder's database takes the log rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Commun/connection_strings.h"
#include "Commun/u_zyl_mail.h"
#include "Commun/u_zyl_network.h"
#include "Commun/u_zyl_tomtomwork_type.h"
#include "fakes/smtp_sink.h"
#include "fakes/webfleet_server.h"
#include "platform/db.h"
#include "services/ttw_transport.h"
#include "test_support.h"

namespace tarnivo::test {

inline constexpr const char* kTestApiKey = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";

class TTWPeers : public DatabaseTest {
protected:
  TTWPeers() : cert(dir.path()), relay(cert) {
    TTWTransportSettings transport;
    transport.iConnectTimeoutMs = 3000;
    transport.iReceiveTimeoutMs = 10000;
    transport.sCaFile = cert.CaFile();
    previousTransport_ = SetTTWTransport(transport);
    previousEndpoint_ = TTWSettings();
    SetTTWSettings(MakeTTWEndpointSettings(kTestApiKey, wf.ExternUrl(), relay.Url()));
    previousOnline_ = SetInternetStateProvider([] { return true; });
    TZYLMailSettings mail;
    mail.sDefaultHost = "127.0.0.1";
    mail.sNoReplyAddress = "noreply@relay.test";
    mail.iPort = sink.Port();
    mail.iFallbackPort = sink.Port();
    mail.iConnectTimeoutMs = 3000;
    mail.iTransferTimeoutMs = 10000;
    mail.sErrorReportTo = "s1@support.test; s2@support.test";
    previousMail_ = SetZYLMailSettings(mail);
  }
  ~TTWPeers() override {
    SetZYLMailSettings(previousMail_);
    SetInternetStateProvider(previousOnline_);
    SetTTWSettings(previousEndpoint_);
    SetTTWTransport(previousTransport_);
  }

  // Every log text written so far, without its "[program-pid] " prefix.
  std::vector<std::string> LogTexts() const {
    TDbQuery q(MainConnectionString, "SELECT LOGERRORDETAIL FROM TBS_LOG ORDER BY LOGID");
    q.Open();
    std::vector<std::string> rows;
    for (; !q.Eof(); q.Next()) {
      std::string s = q.FieldByName("LOGERRORDETAIL").AsString();
      if (s.starts_with("[")) s.erase(0, s.find("] ") + 2);
      rows.push_back(s);
    }
    return rows;
  }
  // The mail relay refuses every connection from now on.
  void BreakMail() {
    TZYLMailSettings mail = ZYLMailSettings();
    mail.iPort = refused.Port();
    mail.iFallbackPort = refused.Port();
    SetZYLMailSettings(mail);
  }

  TestCertificate cert;
  FakeWebfleetServer wf;
  FakeHttpRelay relay;
  SmtpSink sink;
  RefusedPort refused;

private:
  TTWTransportSettings previousTransport_;
  TTWEndpointSettings previousEndpoint_;
  InternetStateProvider previousOnline_;
  TZYLMailSettings previousMail_;
};

}  // namespace tarnivo::test
