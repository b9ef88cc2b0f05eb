// The writers of the files other programs open: the planification and last-positions KML, the
// ITN lines and tour file names, the OV2 records, over steps, depots and positions made of the
// input (texts of any bytes, codes, positions). Each file must stay one its readers take: the KML
// a well-formed XML 1.0 document holding only characters XML allows; an ITN line of four fields
// on one line without NUL, its file beside the chosen one; an OV2 record of the length it says.
#include <fuzzer/FuzzedDataProvider.h>

#include <pugixml.hpp>

#include <algorithm>
#include <limits>

#include "data/kml_files.h"
#include "data/planif_export.h"
#include "fakes/strict_xml.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_steplist.h"
#include "platform/text_file.h"
#include "services/u_zyl_records.h"

using namespace tarnivo;

namespace {

std::string Text(FuzzedDataProvider& in) { return in.ConsumeRandomLengthString(40); }

// A position: an ordinary one, "no position", or anything a double holds.
double Coordinate(FuzzedDataProvider& in, double dNone) {
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: return dNone;
    case 1: return in.ConsumeFloatingPointInRange(-180.0, 180.0);
    case 2: return std::numeric_limits<double>::quiet_NaN();
    default: return in.ConsumeFloatingPoint<double>();
  }
}

void CheckKml(const std::vector<std::string>& lines) {
  const std::string bytes = Utf8ToLatin1WithReferences(JoinLines(lines, "\r\n"));
  if (!test::StrictXmlProblem(bytes).empty()) __builtin_trap();
  pugi::xml_document doc;
  if (!doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_latin1)) __builtin_trap();
  // The texts stay texts: no data ever opens an element of its own.
  for (const pugi::xpath_node& d : doc.select_nodes("//description"))
    if (d.node().find_child([](pugi::xml_node c) { return c.type() == pugi::node_element; })) __builtin_trap();
}

void CheckItn(const TPlanifDetail& step) {
  const std::string line = ItnLine(step);
  if (line.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) __builtin_trap();
  if (std::count(line.begin(), line.end(), '|') != 4) __builtin_trap();
  const std::string name =
      ItnFileName("/export/t.itn", ItnTourKey(step.sResCode, step.sTourCode, {{"1", step.sTourCode}}));
  if (!name.starts_with("/export/t_") || name.find('/', 8) != std::string::npos || name.find('\0') != std::string::npos)
    __builtin_trap();
}

void CheckOv2(const TPlanifDetail& step) {
  std::string record;
  AppendOv2Record(record, step);
  std::int32_t iLength = 0;
  for (int i = 0; i < 4; ++i)
    iLength |= static_cast<std::int32_t>(static_cast<unsigned char>(record[1 + i])) << (8 * i);
  if (record[0] != 2 || iLength != static_cast<std::int32_t>(record.size()) || record.size() > 255 + 14)
    __builtin_trap();
  if (record.find('\0', 13) != record.size() - 1) __builtin_trap();  // the name ends at its own zero byte
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  TPlanifDetailList steps;
  TResourceList resources;
  std::vector<zyl::TZYLUnitLocationData> positions;
  const int iSteps = in.ConsumeIntegralInRange(0, 12);
  for (int i = 0; i < iSteps; ++i) {
    auto s = std::make_unique<TPlanifDetail>();
    s->iId = i + 1;
    s->sResCode = in.ConsumeBool() ? std::string("-1") : in.ConsumeRandomLengthString(12);
    s->sTourCode = in.ConsumeBool() ? std::string("-1") : in.ConsumeRandomLengthString(12);
    s->iStepOrder = in.ConsumeIntegral<int>();
    s->iGeocoded = in.ConsumeIntegralInRange(0, 100);
    s->dLati = Coordinate(in, -91);
    s->dLongi = Coordinate(in, -181);
    s->dResLati = Coordinate(in, -91);
    s->dResLongi = Coordinate(in, -181);
    s->sLabel = Text(in);
    s->sAddress = Text(in);
    s->sNumAddress = in.ConsumeRandomLengthString(12);
    s->sCity = Text(in);
    s->sCodePostal = Text(in);
    s->sCodePays = Text(in);
    CheckItn(*s);
    CheckOv2(*s);
    steps.Add(std::move(s));
  }
  const int iResources = in.ConsumeIntegralInRange(0, 3);
  for (int i = 0; i < iResources; ++i) {
    auto r = std::make_unique<TResourceDetail>();
    r->iId = in.ConsumeIntegral<int>();
    r->iActive = in.ConsumeBool();
    r->sLabel = Text(in);
    r->sDataUser = Text(in);
    r->sCity = Text(in);
    r->sAddress = Text(in);
    r->dLati = Coordinate(in, -91);
    r->dLongi = Coordinate(in, -181);
    resources.Add(std::move(r));
  }
  const int iPositions = in.ConsumeIntegralInRange(0, 3);
  for (int i = 0; i < iPositions; ++i) {
    zyl::TZYLUnitLocationData p;
    p.sName = Text(in);
    p.sAddress = Text(in);
    p.sLocality = Text(in);
    p.dLati = Coordinate(in, 0);
    p.dLongi = Coordinate(in, 0);
    p.iSpeed = in.ConsumeIntegral<int>();
    p.iStatus = in.ConsumeIntegralInRange(0, 2);
    // Any date a position may come in with (one beyond the dates is refused where it comes in).
    p.dt = in.ConsumeFloatingPointInRange(-693593.999, 2958465.999);
    positions.push_back(std::move(p));
  }
  TKmlLabels labels;
  labels.sCity = Text(in);
  const TKmlIcons icons{Text(in), Text(in), Text(in)};

  TPlanifKmlInput kml;
  kml.steps = &steps;
  kml.resources = &resources;
  kml.sDescr1 = Text(in);
  kml.dtFrom = 45000;
  kml.dtTo = 45001;
  kml.bShowDepots = in.ConsumeBool();
  CheckKml(PlanifKmlLines(kml, icons, labels));
  std::vector<const zyl::TZYLUnitLocationData*> held;
  for (const auto& p : positions) held.push_back(&p);
  CheckKml(LastLocationKmlLines(held, icons, labels, 45000));
  return 0;
}
