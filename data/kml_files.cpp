/*
 * Builds KML documents as lists of text lines, one for a planification's tours with their steps
 * and depots and one for the last known positions of units, and saves such a list as an ISO-8859-1
 * file. Both builders share the header, marker style, address and point helpers, each of which
 * writes a fixed piece of markup, so the order of calls decides whether the elements nest
 * properly. Consecutive steps of one tour become a folder holding a line and its markers. Text
 * stays UTF-8 until the save converts it to the encoding the header declares.
 */
#include "data/kml_files.h"

#include "Commun/position.h"
#include "data/planif_export.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_steplist.h"
#include "platform/files.h"
#include "platform/sysutils.h"
#include "platform/text_file.h"
#include "services/u_zyl_records.h"

namespace tarnivo {

namespace {

using TLines = std::vector<std::string>;

struct TLineStyle {
  const char* sId;
  // KML orders colours as alpha, blue, green, red: redLine's 7f0000ff is alpha 7f, blue 00, green
  // 00, red ff.
  const char* sColor;
};
constexpr TLineStyle kLineStyles[] = {{"yellowLine", "7f00ffff"},  {"limeLine", "7f00ff00"},  {"redLine", "7f0000ff"},
                                      {"blueLine", "7fff0000"},    {"roseLine", "7fff40ff"},  {"greyLine", "7f808080"},
                                      {"cyanLine", "7fffff00"},    {"greenLine", "7f008000"}, {"dkredLine", "7f800000"},
                                      {"dkyellowLine", "7f008080"}};
// The tours take the styles by rank in this order, which differs from the declaration's.
constexpr const char* kRankStyles[] = {"yellowLine", "limeLine", "redLine",  "blueLine",  "roseLine",
                                       "greenLine",  "cyanLine", "greyLine", "dkredLine", "dkyellowLine"};

// Ranks count from 0, so the eleventh tour and later ones are all blue. The bound must follow the
// size of kRankStyles, and each name there must be declared in kLineStyles or the tour's styleUrl
// finds no style.
const char* RankStyle(int iRank) { return iRank >= 0 && iRank < 10 ? kRankStyles[iRank] : "blueLine"; }

// Longitude comes first, as KML wants it, while the position checks in this file take latitude
// first. The decimal sign is forced to a point because the comma separates the values.
std::string Coords(double dLongi, double dLati) {
  return FloatToStr(dLongi, '.') + "," + FloatToStr(dLati, '.') + ",0";
}

// Leaves the kml and Document elements open; the caller must close both. The declared encoding has
// to match the bytes SaveKmlLines writes.
void Header(TLines& l) {
  l.push_back("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
  l.push_back("<kml xmlns=\"http://www.opengis.net/kml/2.2\">");
  l.push_back("<Document>");
}

// The map program replaces $[description] with the description of the clicked placemark, so the
// balloon shows that HTML alone. sId is written unescaped and must be the name the placemarks'
// styleUrl uses.
void MarkerStyle(TLines& l, const char* sId, const std::string& sHref, bool bScale) {
  l.push_back(std::string("<Style id=\"") + sId + "\">");
  l.push_back("<IconStyle>");
  l.push_back("<Icon>");
  l.push_back("<href>" + XmlText(sHref) + "</href>");
  l.push_back("</Icon>");
  if (bScale) l.push_back("<scale>0.5</scale>");
  l.push_back("</IconStyle>");
  l.push_back("<BalloonStyle>");
  l.push_back("<text><![CDATA[$[description]]]></text>");
  l.push_back("</BalloonStyle>");
  l.push_back("</Style>");
}

// For use inside an open description. The escaping serves the HTML there and also keeps a value
// containing "]]>" from ending the CDATA section early, since its last character is replaced.
void PlaceLines(TLines& l, const std::string& sCountry, const std::string& sCP, const std::string& sCity,
                const std::string& sAddress, const TKmlLabels& labels) {
  l.push_back("<b>" + XmlText(labels.sCity) + " </b>" + XmlText(sCountry) + "-" + XmlText(sCP) + " " + XmlText(sCity) +
              "<br />");
  l.push_back("<b>" + XmlText(labels.sAddress) + " </b>" + XmlText(sAddress) + "<br />");
}

// KML's description is text: its HTML goes inside CDATA, as map programs expect it.
constexpr const char* kDescriptionOpen = "<description><![CDATA[";
constexpr const char* kDescriptionClose = "]]></description>";

// Finishes a placemark whose description the caller has left open: the CDATA is closed first, then
// the point and the placemark itself.
void PointLines(TLines& l, const std::string& sCoords) {
  l.push_back(kDescriptionClose);
  l.push_back("<Point>");
  l.push_back("<coordinates>");
  l.push_back(sCoords);
  l.push_back("</coordinates>");
  l.push_back("</Point>");
  l.push_back("</Placemark>");
}

// A CR LF pair counts as one break, a lone CR or LF as one each: "a", CR LF, "b", LF, "c" gives
// two breaks, not three.
std::string WithBreaks(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || s[i] == '\n') {
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      out += "<br />";
    } else {
      out += s[i];
    }
  }
  return out;
}

bool Planned(const TPlanifDetail& s) { return s.sResCode != kUnplannedCode && s.sTourCode != kUnplannedCode; }

// Steps must come grouped by tour: a tour met again after another one opens a second folder, and
// Close would list all its markers again. The writer keeps references only, so the input, labels
// and lines must outlive it.
class TPlanifWriter {
public:
  TPlanifWriter(const TPlanifKmlInput& in, const TKmlLabels& labels, TLines& l) : in_(in), labels_(labels), l_(l) {}

  // With steps A1, A2, B1, the first opens A, the second adds a point, the third closes A with A2
  // as its last step and opens B. Close may be called after an unplanned step, since it does
  // nothing when no folder is open.
  void Walk() {
    const TPlanifDetail* prev = nullptr;
    for (const auto& up : *in_.steps) {
      const TPlanifDetail& s = *up;
      // A tour is its vehicle and its code: two vehicles' tours of one code are two tours.
      if ((!prev || s.SameTourAs(*prev)) && Planned(s)) {
        if (!bOpen_) Open(s);
        StepCoords(s);
      } else {
        if (prev) Close(*prev);
        if (s.sTourCode != kUnplannedCode) {
          Open(s);
          StepCoords(s);
        }
      }
      prev = &s;
    }
    // No later step follows to end the last tour, so it is closed here.
    if (prev) Close(*prev);
  }

private:
  // A step without a position stays out of its tour's line and markers.
  void StepCoords(const TPlanifDetail& s) {
    if (StepHasPosition(s)) l_.push_back(Coords(s.dLongi, s.dLati));
  }

  // Stops inside the coordinates element: until Close runs, only coordinate lines may be added.
  // With depots shown, the resource's position starts the line and Close adds it again at the end,
  // so the line leaves the depot and returns.
  void Open(const TPlanifDetail& s) {
    const std::string sName = "<name>Tournée " + XmlText(s.sTourCode.str()) + "</name>";
    l_.push_back("<Folder>");
    l_.push_back(sName);
    l_.push_back("<open>0</open>");
    l_.push_back("<Placemark>");
    l_.push_back(sName);
    l_.push_back(std::string("<styleUrl>#") + RankStyle(iRank_) + "</styleUrl>");
    l_.push_back("<LineString>");
    l_.push_back("<extrude>1</extrude>");
    l_.push_back("<tessellate>0</tessellate>");
    l_.push_back("<coordinates>");
    bOpen_ = true;
    if (in_.bShowDepots && HasPosition(s.dResLati, s.dResLongi)) l_.push_back(Coords(s.dResLongi, s.dResLati));
  }

  // last: the tour's last step.
  void Close(const TPlanifDetail& last) {
    if (!bOpen_) return;
    if (in_.bShowDepots && HasPosition(last.dResLati, last.dResLongi))
      l_.push_back(Coords(last.dResLongi, last.dResLati));
    l_.push_back("</coordinates>");
    l_.push_back("</LineString>");
    l_.push_back("</Placemark>");
    // The markers are written only now, because placemarks cannot stand inside the line's
    // coordinates. The count runs over the whole list, before steps are skipped: if tour A has two
    // steps, tour B's first marker is named 3.
    int iPosition = 0;
    for (const auto& up : *in_.steps) {
      ++iPosition;
      const TPlanifDetail& s = *up;
      if (!Planned(s) || !s.SameTourAs(last) || !StepHasPosition(s)) continue;
      l_.push_back("<Placemark>");
      l_.push_back("<name>" + IntToStr(iPosition) + "</name>");
      l_.push_back("<styleUrl>#Statut0</styleUrl>");
      l_.push_back(kDescriptionOpen);
      l_.push_back("<b>Etape : </b>" + XmlText(s.sLabel) + " <br />");
      l_.push_back("<b>Tournée : </b>" + XmlText(s.sTourCode.str()) + " <br />");
      l_.push_back("<b>Ordre : </b>" + IntToStr(s.iStepOrder) + " <br />");
      PlaceLines(l_, s.sCodePays, s.sCodePostal, s.sCity, s.sAddress, labels_);
      PointLines(l_, Coords(s.dLongi, s.dLati));
    }
    l_.push_back("</Folder>");
    bOpen_ = false;
    // Advances only when a folder was really closed, so unplanned steps use up no colour.
    ++iRank_;
  }

  const TPlanifKmlInput& in_;
  const TKmlLabels& labels_;
  TLines& l_;
  bool bOpen_ = false;
  int iRank_ = 0;
};

}  // namespace

// Works byte by byte; the unsigned cast below keeps the bytes of accented UTF-8 letters from
// counting as controls. Text must pass through once only, as a second pass would escape the
// ampersands of the first.
std::string XmlText(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        // Controls other than tab and line breaks are not allowed in XML 1.0.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
          out += ' ';
        else
          out += c;
    }
  }
  return out;
}

// Applies the same two tests as the marker loop, so it returns the planned steps that get no
// marker. The pointers refer to the list's own steps and are valid only while it holds them.
std::vector<const TPlanifDetail*> KmlStepsWithoutPosition(const TPlanifDetailList& steps) {
  std::vector<const TPlanifDetail*> left;
  for (const auto& up : steps)
    if (Planned(*up) && !StepHasPosition(*up)) left.push_back(up.get());
  return left;
}

TLines PlanifKmlLines(const TPlanifKmlInput& in, const TKmlIcons& icons, const TKmlLabels& labels) {
  TLines l;
  Header(l);
  l.push_back("<name>Planification : Tarnivo</name>");
  // All styles are declared whatever the number of tours, with one common width.
  for (const TLineStyle& st : kLineStyles) {
    l.push_back(std::string("<Style id=\"") + st.sId + "\">");
    l.push_back("<LineStyle>");
    l.push_back(std::string("<color>") + st.sColor + "</color>");
    l.push_back("<width>" + IntToStr(in.iLineWidth) + "</width>");
    l.push_back("</LineStyle>");
    l.push_back("</Style>");
  }
  MarkerStyle(l, "Statut0", icons.sStatus0, true);
  MarkerStyle(l, "Statut1", icons.sStatus1, true);
  MarkerStyle(l, "Depot", icons.sDepot, true);
  l.push_back("<Folder>");
  const std::string sFrom = FormatDateTime("dd/mm/yyyy", in.dtFrom);
  l.push_back("<name>" +
              (SameDate(in.dtFrom, in.dtTo) ? "Tournées du " + sFrom
                                            : "Tournées du " + sFrom + " au " + FormatDateTime("dd/mm/yyyy", in.dtTo)) +
              "</name>");
  l.push_back("<open>0</open>");
  // Escaping comes first: the other way round, the break tags would be escaped and shown as text.
  l.push_back(kDescriptionOpen + WithBreaks(XmlText(in.sDescr1)) + kDescriptionClose);
  // Without steps the document is still complete, with its title, description and any depots.
  if (in.steps) TPlanifWriter(in, labels, l).Walk();
  if (in.bShowDepots && in.resources) {
    for (const auto& r : *in.resources) {
      if (r->iActive == 0) continue;
      l.push_back("<Placemark>");
      l.push_back("<name>" + XmlText(r->sLabel) + "</name>");
      l.push_back("<styleUrl>#Depot</styleUrl>");
      l.push_back(kDescriptionOpen);
      l.push_back("<b>Label : </b>" + XmlText(r->sLabel) + " <br />");
      l.push_back("<b>Etape : </b>" + IntToStr(r->iId) + " <br />");
      l.push_back(XmlText(r->sDataUser) + " <br />");
      PlaceLines(l, r->sCodePays, r->sCodePostal, r->sCity, r->sAddress, labels);
      PointLines(l, Coords(r->dLongi, r->dLati));
    }
  }
  l.push_back("</Folder>");
  l.push_back("</Document>");
  l.push_back("</kml>");
  return l;
}

// Null entries and zero positions are skipped, so an empty list still gives a valid document
// without placemarks.
TLines LastLocationKmlLines(const std::vector<const zyl::TZYLUnitLocationData*>& positions, const TKmlIcons& icons,
                            const TKmlLabels& labels, TDateTime dtToday) {
  TLines l;
  Header(l);
  l.push_back("<name>" + XmlText(labels.sLocationOf) + " " + FormatDateTime("dd/mm/yyyy", dtToday) + "</name>");
  l.push_back("<Style id=\"yellowLineGreenPoly\">");
  l.push_back("<LineStyle>");
  l.push_back("<color>7f00ffff</color>");
  l.push_back("<width>4</width>");
  l.push_back("</LineStyle>");
  l.push_back("</Style>");
  MarkerStyle(l, "Statut0", icons.sStatus0, false);
  MarkerStyle(l, "Statut1", icons.sStatus1, false);
  for (const zyl::TZYLUnitLocationData* p : positions) {
    if (!p || !HasNonZeroPosition(p->dLati, p->dLongi)) continue;
    l.push_back("<Placemark>");
    l.push_back("<name>" + XmlText(p->sName) + "</name>");
    l.push_back(p->iStatus != 0 ? "<styleUrl>#Statut1</styleUrl>" : "<styleUrl>#Statut0</styleUrl>");
    l.push_back(kDescriptionOpen);
    // In these format strings mm is the month; minutes are written nn.
    l.push_back("<b>" + XmlText(labels.sLastLocation) + " </b>" + FormatDateTime("dd/mm hh:nn", p->dt) + "<br />");
    l.push_back("<b>" + XmlText(labels.sSpeed) + " </b>" + IntToStr(p->iSpeed) + XmlText(labels.sSpeedUnit) + "<br />");
    PlaceLines(l, p->sCountry, p->sZipCode, p->sLocality, p->sAddress, labels);
    PointLines(l, Coords(p->dLongi, p->dLati));
  }
  l.push_back("</Document>");
  l.push_back("</kml>");
  return l;
}

// Expects finished markup, which it leaves unescaped. The two bytes C3 A9 become the single byte
// E9, while the euro sign, outside Latin-1, becomes the reference &#8364;. Within a description's
// CDATA the XML reader keeps such a reference as it is, and the HTML display resolves it.
std::string Utf8ToLatin1WithReferences(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the sequence length; 0 marks a continuation byte with no lead before it.
    const std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    std::uint32_t cp = 0xFFFD;
    // A broken sequence is one replacement character and never swallows the markup after it.
    if (n == 0 || i + n > s.size() || (n > 1 && !IsValidUtf8(std::string_view(s).substr(i, n)))) {
      // Only one byte is passed over: for E2 82 followed by a tag, E2 and 82 each give a
      // replacement and the tag stays whole.
      i += 1;
    } else {
      // The mask strips the length bits: for E2 82 AC it is 0F, leaving 2, and the next two bytes
      // add six bits each, giving 20AC.
      cp = n == 1 ? c : c & (0x7F >> n);
      for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
      i += n;
    }
    // What XML forbids is left out: the controls other than tab and line ends, U+FFFE, U+FFFF.
    if ((cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') || cp == 0xFFFE || cp == 0xFFFF) continue;
    // C1 controls are not characters a reader expects in this set either.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
      out += static_cast<char>(cp);
    else
      out += "&#" + IntToStr(cp) + ";";
  }
  return out;
}

// Takes lines still in UTF-8. Lines converted beforehand would have their accented bytes read as
// broken sequences and replaced.
void SaveKmlLines(const std::string& sFile, const TLines& lines) {
  if (FileExists(sFile)) DeleteFile(sFile);
  // Already ISO-8859-1 bytes: written as they stand.
  WriteTextFile(sFile, Utf8ToLatin1WithReferences(JoinLines(lines, "\r\n")), TTextEncoding::Utf8);
}

}  // namespace tarnivo
