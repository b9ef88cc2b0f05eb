#pragma once
// The KML documents of the working set's tours and of the vehicles' last positions, built as
// text lines (UTF-8, data texts XML-escaped) and saved in ISO-8859-1 as they declare, characters
// outside that set written as character references. A tour is its vehicle and its code; the
// descriptions' HTML stands inside CDATA.
#include <string>
#include <vector>

#include "platform/date_time.h"

namespace tarnivo {

class TPlanifDetail;
class TPlanifDetailList;
class TResourceList;
namespace zyl {
class TZYLUnitLocationData;
}

// The marker icons' addresses, read from the server's settings.
struct TKmlIcons {
  std::string sStatus0, sStatus1, sDepot;
};

// The translated labels of the descriptions.
struct TKmlLabels {
  std::string sCity = "Ville :";
  std::string sAddress = "Adresse :";
  std::string sLocationOf = "Position du";
  std::string sLastLocation = "Dernière position :";
  std::string sSpeed = "Vitesse : ";
  std::string sSpeedUnit = "km/h";
};

struct TPlanifKmlInput {
  const TPlanifDetailList* steps = nullptr;
  const TResourceList* resources = nullptr;
  std::string sDescr1;  // the run's first description
  TDateTime dtFrom = 0, dtTo = 0;
  int iLineWidth = 1;
  bool bShowDepots = false;
};

// Escapes & < > " ' for element text.
std::string XmlText(const std::string& s);

// Planned steps without a position (StepHasPosition) are left out of their tour's line and markers.
std::vector<std::string> PlanifKmlLines(const TPlanifKmlInput& in, const TKmlIcons& icons, const TKmlLabels& labels);
// The planned steps that document leaves out for want of a position.
std::vector<const TPlanifDetail*> KmlStepsWithoutPosition(const TPlanifDetailList& steps);

// dtToday names the document.
std::vector<std::string> LastLocationKmlLines(const std::vector<const zyl::TZYLUnitLocationData*>& positions,
                                              const TKmlIcons& icons, const TKmlLabels& labels, TDateTime dtToday);

// UTF-8 to ISO-8859-1 bytes; a character above U+00FF becomes "&#N;", one that XML forbids (a
// control other than tab and line ends, U+FFFE, U+FFFF) is left out.
std::string Utf8ToLatin1WithReferences(const std::string& s);

// Deletes the file, then writes the lines with CR LF in ISO-8859-1; raises EInOutError.
void SaveKmlLines(const std::string& sFile, const std::vector<std::string>& lines);

}  // namespace tarnivo
