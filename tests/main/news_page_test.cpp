#include <gtest/gtest.h>

#include <QWebEngineView>

#include "fakes/http_server.h"
#include "gui_support.h"
#include "main_window_fixture.h"
#include "ui_f_main.h"

namespace tarnivo {
namespace {

using test::MainWindowTest;

// A news page that can't be reached falls back to the default page, which is not https and so
// never asked for, then to a blank page; the user signs in meanwhile.
TEST_F(MainWindowTest, TheNewsPageFallsBackWithoutDelayingTheLogin) {
  test::FakeHttpServer plain;
  plain.Route("/", test::CannedReply::Body("<html>news</html>", 200, "text/html"));
  WriteSettings("[WebServices]\r\nZYL=" + zyl.BaseUrl() +
                "\r\nNews=https://127.0.0.1:" + std::to_string(test::FakeHttpServer::ClosedPort()) +
                "/{language}/\r\nNewsDefault=" + plain.Url("/") + "\r\n");
  auto frm = Open();
  frm->show();
  ASSERT_TRUE(frm->WebBrowser);
  EXPECT_EQ(frm->WebBrowser->parentWidget(), frm->ui->spanBottom);
  SignIn(*frm, "demo", test::kTestPassword);
  EXPECT_TRUE(frm->bInitComplete);
  EXPECT_TRUE(test::WaitUntil([&] { return frm->WebBrowser->url().toString() == "about:blank"; }, 30000))
      << frm->WebBrowser->url().toString().toStdString();
  EXPECT_TRUE(plain.Requests().empty());
}

}  // namespace
}  // namespace tarnivo
