/*
 * Builds multipart messages by hand and checks how ParseMultipart takes them apart, then how
 * TRpcAnswer reads an answer that arrives in that form. Part writes one delimiter with its headers
 * and body; a test strings several together and adds the closing delimiter itself. kType names
 * both boundary and root part, so the bodies have to agree with it.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/soap/multipart.h"
#include "platform/soap/rpc_encoded.h"
#include "platform/soap/soap.h"
#include "platform/soap/values.h"

using namespace tarnivo;

namespace {

// The boundary contains '=', which a parameter value may hold only inside quotes.
const std::string kType = "multipart/related; type=\"text/xml\"; boundary=\"==b42==\"; start=\"<root@x>\"";

// Headers must be empty or end in their own line end, since the one added here makes the blank
// line before the body. The line end after the body belongs to the next delimiter, not to the
// content.
std::string Part(const std::string& headers, const std::string& body) {
  return "--==b42==\r\n" + headers + "\r\n" + body + "\r\n";
}

// Bytes that look like line ends and boundaries without being one.
std::string TrickyBytes() {
  // The first near miss lacks the last '=' of the boundary, the second has it whole but runs on
  // with x, the third breaks off early.
  std::string s = "\r\n--==b42=\r\n\r\n--==b42==x\r\n--==b4";
  // Every byte value occurs, zero included, so content has to be carried by length. The line end
  // added after the loop shows whether the parser takes off just one.
  for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
  return s + "\r\n";
}

}  // namespace

TEST(SoapMultipart, HandsOverEveryPartByteForByte) {
  const std::string blob = TrickyBytes();
  const std::string body = "preamble\r\n" +
                           Part(
                               "Content-Type: application/octet-stream\r\nContent-ID: <att%1@x>\r\n"
                               "Content-Transfer-Encoding: binary\r\n",
                               blob) +
                           Part("Content-Type: text/xml\r\nContent-ID: <root@x>\r\n", "<x/>") +
                           "--==b42==--\r\nepilogue";
  TMultipartMessage m = ParseMultipart(kType, body);
  ASSERT_EQ(m.parts.size(), 2u);
  EXPECT_EQ(m.iRoot, 1u);
  EXPECT_EQ(m.Root().sBody, "<x/>");
  EXPECT_EQ(m.parts[0].sBody, blob);
  // A reference is percent-decoded once before it is compared: %25 becomes '%', so att%251@x finds
  // the Content-ID att%1@x.
  ASSERT_TRUE(m.FindByReference("cid:att%251@x"));
  EXPECT_EQ(m.FindByReference("cid:att%251@x")->sBody, blob);
  EXPECT_EQ(m.FindByReference("cid:other@x"), nullptr);
}

// What other servers send when asked for an encoded attachment: base64 in lines of 76, or
// quoted-printable with soft line breaks; both read back to the bytes sent.
TEST(SoapMultipart, Base64AndQuotedPrintablePartsAreDecoded) {
  const std::string blob = TrickyBytes();
  std::string base64 = BytesToXml(TByteDynArray(blob.begin(), blob.end()));
  // The step is 78 because each inserted line end moves the rest by two: breaks fall at 76, 154,
  // 232.
  for (std::size_t at = 76; at < base64.size(); at += 78) base64.insert(at, "\r\n");
  std::string qp;
  std::size_t iLine = 0;
  for (unsigned char c : blob) {
    const bool bPlain = c >= 33 && c <= 126 && c != '=';
    const std::string piece = bPlain ? std::string(1, static_cast<char>(c)) : fmt::format("={:02X}", c);
    // At most 75 characters, plus the '=' of the soft break, keep a line within the 76 that
    // quoted-printable allows.
    if (iLine + piece.size() > 75) {
      qp += "=\r\n";
      iLine = 0;
    }
    qp += piece;
    iLine += piece.size();
  }
  // The mixed row covers the corner cases: a blank before a soft break stays, blanks before a real
  // line end go, hex digits may be lower case, a soft break may end in a bare line feed, and =ZZ,
  // being no hex, stays as written.
  struct Case {
    const char* sEncoding;
    std::string sBody;
    std::string sExpected;
  } cases[] = {
      {"base64", base64, blob},
      {"BASE64", "PHgv\r\nPg==\r\n", "<x/>"},
      {"quoted-printable", qp, blob},
      {"Quoted-Printable", "caf=C3=A9 =\r\nau lait  \r\n=3D=3d x=\ny=ZZ", "caf\xC3\xA9 au lait\r\n== xy=ZZ"},
      {"8bit", "as it stands=41", "as it stands=41"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sEncoding);
    const std::string body =
        Part("Content-Type: text/xml\r\nContent-ID: <root@x>\r\n", "<x/>") +
        Part(std::string("Content-ID: <a@x>\r\nContent-Transfer-Encoding: ") + c.sEncoding + "\r\n", c.sBody) +
        "--==b42==--";
    TMultipartMessage m = ParseMultipart(kType, body);
    ASSERT_EQ(m.parts.size(), 2u);
    EXPECT_EQ(m.parts[1].sBody, c.sExpected);
  }
}

TEST(SoapMultipart, ContentTypeParameters) {
  struct Case {
    const char* type;
    const char* name;
    const char* value;
  } cases[] = {
      {"multipart/related; boundary=abc; start=\"<r>\"", "boundary", "abc"},
      {"multipart/related;BOUNDARY=\"a;b\";type=text/xml", "boundary", "a;b"},
      {"multipart/related; type=text/xml", "boundary", ""},
      {"multipart/related; start=\"<r>\"", "start", "<r>"},
  };
  for (const Case& c : cases) EXPECT_EQ(ContentTypeParameter(c.type, c.name), c.value) << c.type;
  EXPECT_TRUE(IsMultipartContentType("Multipart/Related; boundary=x"));
  EXPECT_FALSE(IsMultipartContentType("text/xml; charset=utf-8"));
}

TEST(SoapMultipart, RefusesMalformedMessages) {
  const std::string ok = Part("Content-ID: <root@x>\r\n", "<x/>");
  std::string many;
  // The bound is inclusive, which makes one part more than allowed. That row's content type names
  // no start, as these parts have no Content-ID and would otherwise be refused for the missing
  // root.
  for (std::size_t i = 0; i <= kMaxSoapParts; ++i) many += Part("", "p");
  struct Case {
    const char* sName;
    std::string type;
    std::string body;
  } cases[] = {
      {"no boundary parameter", "multipart/related", ok + "--==b42==--"},
      {"boundary absent", kType, "<x/>"},
      {"unterminated", kType, "--==b42==\r\nContent-ID: <root@x>\r\n\r\n<x/>"},
      {"no start part", kType, Part("Content-ID: <other@x>\r\n", "<x/>") + "--==b42==--"},
      {"encoding RFC 2045 does not name", kType,
       Part("Content-ID: <root@x>\r\nContent-Transfer-Encoding: x-uuencode\r\n", "<x/>") + "--==b42==--"},
      {"broken base64", kType,
       Part("Content-ID: <root@x>\r\nContent-Transfer-Encoding: base64\r\n", "PHgv*Pg==") + "--==b42==--"},
      {"too many parts", "multipart/related; boundary=\"==b42==\"", many + "--==b42==--"},
      {"header without colon", kType, Part("Content-ID <root@x>\r\n", "<x/>") + "--==b42==--"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sName);
    EXPECT_THROW(ParseMultipart(c.type, c.body), ESOAPParseError);
  }
}

TEST(SoapMultipart, AnswerReadsItsEnvelopeFromTheRootPartAndItsAttachmentByReference) {
  TSoapOperationInfo op{"GetItems", "urn:x#GetItems", "return", true};
  const std::string blob = TrickyBytes();
  const std::string envelope =
      "<E:Envelope xmlns:E='http://schemas.xmlsoap.org/soap/envelope/'><E:Body><n:GetItemsResponse xmlns:n='urn:x'>"
      "<items href='cid:att%251@x'/><missing href='cid:nothing'/><return>0</return></n:GetItemsResponse></E:Body>"
      "</E:Envelope>";
  HttpResponse r;
  r.iStatus = 200;
  r.headers = {{"Content-Type", kType}};
  r.sBody = Part("Content-Type: text/xml\r\nContent-ID: <root@x>\r\n", envelope) +
            Part("Content-Type: application/binary\r\nContent-ID: <att%1@x>\r\n", blob) + "--==b42==--";
  TRpcAnswer a(r, op);
  EXPECT_EQ(a.Integer("return"), 0);
  auto attachment = a.Attachment("items");
  ASSERT_TRUE(attachment);
  EXPECT_EQ(attachment->sData, blob);
  EXPECT_EQ(attachment->sContentType, "application/binary");
  EXPECT_EQ(attachment->sContentId, "att%1@x");
  // A reference to a part that did not come is an error, while an element that is not in the
  // answer at all gives null.
  EXPECT_THROW(a.Attachment("missing"), ESOAPParseError);
  EXPECT_EQ(a.Attachment("absent"), nullptr);
}
