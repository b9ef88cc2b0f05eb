#include "fakes/demo_working_set.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "Commun/u_wszyl_general_services.h"
#include "data/schema_steps.h"
#include "planning/u_planif_basis_client.h"
#include "planning/u_planif_basis_poi.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_simu.h"
#include "planning/u_planif_basis_step.h"
#include "planning/u_planif_basis_tourplan.h"
#include "platform/db.h"
#include "platform/sysutils.h"
#include "test_support.h"

namespace tarnivo::test {

namespace {

constexpr int kRun = 1;
constexpr double kDepotLati = 48.7467, kDepotLongi = 2.3488;  // Rungis
constexpr double kSpeedKmh = 22;
constexpr int kScaledStopMinutes = 5;

struct TPlace {
  const char* sName;
  const char* sStreet;
  int iArrondissement;
  double dLati, dLongi;
};

// Shops and offices across the city, grouped by the tour that serves them.
constexpr std::array<TPlace, 40> kPlaces = {{
    // North-west: vehicle 1
    {"Boulangerie Étoile", "avenue de Wagram", 17, 48.8790, 2.2990},
    {"Pharmacie des Ternes", "avenue des Ternes", 17, 48.8795, 2.2935},
    {"Fleuriste Batignolles", "rue des Batignolles", 17, 48.8855, 2.3185},
    {"Épicerie Lepic", "rue Lepic", 18, 48.8865, 2.3340},
    {"Café des Abbesses", "rue des Abbesses", 18, 48.8845, 2.3380},
    {"Librairie Clignancourt", "rue de Clignancourt", 18, 48.8920, 2.3475},
    {"Fromagerie Martyrs", "rue des Martyrs", 9, 48.8790, 2.3400},
    {"Caviste Saint-Georges", "rue Saint-Georges", 9, 48.8785, 2.3370},
    {"Opticien Haussmann", "boulevard Haussmann", 9, 48.8735, 2.3320},
    {"Traiteur Madeleine", "place de la Madeleine", 8, 48.8700, 2.3245},
    {"Chocolatier Faubourg", "rue du Faubourg Saint-Honoré", 8, 48.8710, 2.3140},
    // East: vehicle 2
    {"Brasserie Oberkampf", "rue Oberkampf", 11, 48.8650, 2.3770},
    {"Quincaillerie Roquette", "rue de la Roquette", 11, 48.8560, 2.3760},
    {"Marché Aligre", "place d'Aligre", 12, 48.8490, 2.3785},
    {"Pâtisserie Daumesnil", "avenue Daumesnil", 12, 48.8400, 2.3960},
    {"Cordonnerie Nation", "place de la Nation", 11, 48.8485, 2.3960},
    {"Bistrot Belleville", "rue de Belleville", 20, 48.8720, 2.3850},
    {"Imprimerie Ménilmontant", "rue de Ménilmontant", 20, 48.8680, 2.3930},
    {"Primeur Jourdain", "rue du Jourdain", 19, 48.8750, 2.3890},
    {"Droguerie Canal", "quai de Valmy", 10, 48.8710, 2.3640},
    {"Papeterie Marais", "rue des Francs-Bourgeois", 3, 48.8590, 2.3600},
    {"Galerie Vieille-du-Temple", "rue Vieille-du-Temple", 4, 48.8580, 2.3580},
    // South: vehicle 3
    {"Poissonnerie Mouffetard", "rue Mouffetard", 5, 48.8420, 2.3495},
    {"Herboristerie Monge", "rue Monge", 5, 48.8445, 2.3520},
    {"Boucherie Butte-aux-Cailles", "rue de la Butte aux Cailles", 13, 48.8275, 2.3505},
    {"Atelier Italie", "avenue d'Italie", 13, 48.8240, 2.3565},
    {"Crèmerie Alésia", "rue d'Alésia", 14, 48.8285, 2.3265},
    {"Cave Daguerre", "rue Daguerre", 14, 48.8340, 2.3285},
    {"Mercerie Convention", "rue de la Convention", 15, 48.8390, 2.2950},
    {"Boutique Commerce", "rue du Commerce", 15, 48.8455, 2.2940},
    {"Torréfacteur Cler", "rue Cler", 7, 48.8560, 2.3060},
    {"Antiquaire Bac", "rue du Bac", 7, 48.8550, 2.3260},
    {"Éditions Saint-Sulpice", "place Saint-Sulpice", 6, 48.8510, 2.3345},
    // Not planned yet
    {"Restaurant Montorgueil", "rue Montorgueil", 2, 48.8650, 2.3470},
    {"Kiosque Rivoli", "rue de Rivoli", 1, 48.8600, 2.3410},
    {"Salon Passy", "rue de Passy", 16, 48.8575, 2.2810},
    {"Bureau Auteuil", "rue d'Auteuil", 16, 48.8475, 2.2660},
    {"Cabinet Bercy", "rue de Bercy", 12, 48.8390, 2.3820},
    {"Studio Gobelins", "avenue des Gobelins", 13, 48.8360, 2.3520},
    {"Agence Pigalle", "place Pigalle", 9, 48.8820, 2.3375},
}};

struct TTourPlan {
  const char* sResCode;
  const char* sTourCode;
  int iFirst, iCount;
};
constexpr std::array<TTourPlan, kDemoTours> kTours = {{{"1", "T1", 0, 11}, {"2", "T1", 11, 11}, {"3", "T2", 22, 11}}};

// A row of the set that could not be written leaves no set to show: the writing stops there.
void Stored(bool bDone, const char* sWhat) {
  if (!bDone) throw std::runtime_error(std::string("the demonstration set's ") + sWhat + " could not be written");
}

double RoadKM(double lat1, double lon1, double lat2, double lon2) {
  constexpr double kRad = 3.14159265358979323846 / 180;
  const double dLat = (lat2 - lat1) * kRad, dLon = (lon2 - lon1) * kRad;
  const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(lat1 * kRad) * std::cos(lat2 * kRad) * std::sin(dLon / 2) * std::sin(dLon / 2);
  // Roads run about a third longer than the straight line.
  return 1.3 * 6371 * 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

std::string PostCode(int iArrondissement) {
  return "750" + std::string(iArrondissement < 10 ? "0" : "") + IntToStr(iArrondissement);
}

TPlanifDetail PlaceStep(const TPlace& p, int iIndex, TDateTime dtDay) {
  TPlanifDetail s;
  s.iTicketId = kRun;
  s.iId = iIndex + 1;
  s.sCode = "CMD" + IntToStr(1001 + iIndex);
  s.sLabel = p.sName;
  s.sCodePays = "FR";
  s.sCodePostal = PostCode(p.iArrondissement);
  s.sCity = "Paris";
  s.sNumAddress = IntToStr(3 + iIndex * 7 % 90);
  s.sAddress = p.sStreet;
  s.iGeocoded = iIndex % 9 == 4 ? 80 : 100;
  s.dLati = p.dLati;
  s.dLongi = p.dLongi;
  s.iQuantity = 2 + iIndex * 5 % 9;
  s.dDuration = 10 + iIndex * 3 % 4 * 5;
  s.dtFrom = dtDay;
  s.dtTo = dtDay + 1;
  s.dtLastStatusChange = 0;
  s.sLastStatus = kStepStatusCreated;
  if (iIndex % 6 == 1) s.sDataUser = "Livrer par l'entrée de service";
  if (iIndex % 11 == 7) s.iPriority = 1;
  return s;
}

// A tour leaves the depot at 07:40 and visits the places in their order, its steps numbered from
// iFirstIndex + 1; it drives at an even speed and gives some steps a window that they meet early,
// meet late or miss by more than the admissible delay. The tours of a large day have short stops
// of small quantities, so that their 42 steps fit in a van's day and load.
void WriteTour(const std::string& sResCode, const char* sTourCode, int iFirstIndex, const std::vector<TPlace>& places,
               TDateTime dtDay, bool bLargeDay = false) {
  double lat = kDepotLati, lon = kDepotLongi;
  TDateTime dt = dtDay + EncodeTime(7, 40, 0, 0);
  const int iCount = static_cast<int>(places.size());
  for (int i = 0; i < iCount; ++i) {
    const int iIndex = iFirstIndex + i;
    const TPlace& p = places[static_cast<std::size_t>(i)];
    TPlanifDetail s = PlaceStep(p, iIndex, dtDay);
    if (bLargeDay) {
      s.dDuration = kScaledStopMinutes;
      s.iQuantity = 1 + iIndex % 2;
    }
    s.sResCode = sResCode;
    s.sTourCode = sTourCode;
    s.iStepOrder = i + 1;
    s.sLastStatus = kStepStatusPlanned;
    s.dKMBefore = RoadKM(lat, lon, p.dLati, p.dLongi);
    s.dTimeBefore = s.dKMBefore / kSpeedKmh / kHoursPerDay;
    s.dtStart = dt + s.dTimeBefore;
    const bool bLast = i + 1 == iCount;
    const TPlace& next = places[static_cast<std::size_t>(bLast ? i : i + 1)];
    s.dKMAfter =
        bLast ? RoadKM(p.dLati, p.dLongi, kDepotLati, kDepotLongi) : RoadKM(p.dLati, p.dLongi, next.dLati, next.dLongi);
    s.dTimeAfter = s.dKMAfter / kSpeedKmh / kHoursPerDay;
    const int iMinute = static_cast<int>(Round(TimeOf(s.dtStart) * kMinsPerDay));
    switch (i % 4) {
      case 1: s.iBeginSooner = iMinute + 20, s.iBeginLater = iMinute + 120; break;  // early
      case 2: s.iBeginSooner = iMinute - 90, s.iBeginLater = iMinute - 6; break;    // a little late
      case 3:
        if (i % 8 == 7) s.iBeginSooner = iMinute - 120, s.iBeginLater = iMinute - 35;
        break;  // late
      default: break;
    }
    // Its figures as a timing stores them: it drives on without waiting.
    SetTimingFigures(s, s.dtStart);
    if (i == 2) {
      s.sLastStatus = "Envoyé";
      s.dtLastStatusChange = dtDay + EncodeTime(7, 15, 0, 0);
    }
    Stored(s.InsertToDB(MainPlanifDb()), "step");
    lat = p.dLati;
    lon = p.dLongi;
    dt = s.dtStart + s.dDuration / kMinsPerDay;
  }
}

// The tours past the first three go round one of their parts of the city, each step a little
// away from the place it takes its address from, so the map shows every marker.
std::vector<TPlace> ScaledTourPlaces(int iTour) {
  const TTourPlan& area = kTours[static_cast<std::size_t>(iTour % kDemoTours)];
  std::vector<TPlace> places;
  for (int i = 0; i < kDemoScaledTourSteps; ++i) {
    TPlace p = kPlaces[static_cast<std::size_t>(area.iFirst + (i + iTour) % area.iCount)];
    p.dLati += ((iTour * 31 + i * 17) % 41 - 20) * 0.0004;
    p.dLongi += ((iTour * 13 + i * 29) % 41 - 20) * 0.0006;
    places.push_back(p);
  }
  return places;
}

void WriteTours(TDateTime dtDay, int iTours) {
  for (const TTourPlan& t : kTours)
    WriteTour(t.sResCode, t.sTourCode, t.iFirst, {kPlaces.begin() + t.iFirst, kPlaces.begin() + t.iFirst + t.iCount},
              dtDay);
  for (int iIndex = kDemoPlannedSteps; iIndex < static_cast<int>(kPlaces.size()); ++iIndex) {
    TPlanifDetail s = PlaceStep(kPlaces[static_cast<std::size_t>(iIndex)], iIndex, dtDay);
    s.dtStart = dtDay;
    if (iIndex % 2 == 0) s.iBeginSooner = 600, s.iBeginLater = 1440;
    Stored(s.InsertToDB(MainPlanifDb()), "step");
  }
  for (int k = kDemoTours; k < iTours; ++k)
    WriteTour(IntToStr(k + 1), "T1", static_cast<int>(kPlaces.size()) + (k - kDemoTours) * kDemoScaledTourSteps,
              ScaledTourPlaces(k), dtDay, true);
}

void WriteResources(int iTours) {
  const char* labels[] = {"Fourgon Nord", "Fourgon Est", "Camion Sud"};
  const char* profiles[] = {"VL", "VL", "PL"};
  for (int n = 0; n < iTours; ++n) {
    // The vehicles past the first three are vans like the first.
    const int i = n < kDemoTours ? n : 0;
    TResourceDetail r;
    r.iTicketId = kRun;
    r.iId = n + 1;
    r.sLabel = n < kDemoTours ? std::string(labels[i]) : "Fourgon " + IntToStr(n + 1);
    r.sCode = "VEH" + IntToStr(n + 1);
    r.sCodePays = "FR";
    r.sCodePostal = "94150";
    r.sCity = "Rungis";
    r.sNumAddress = "1";
    r.sAddress = "rue de la Tour";
    r.iGeocoded = 100;
    r.dLati = kDepotLati;
    r.dLongi = kDepotLongi;
    r.iIsSameDepDest = i == 2 ? 0 : 1;
    r.sDestCodePays = "FR";
    r.sDestCodePostal = i == 2 ? "93200" : "94150";
    r.sDestCity = i == 2 ? "Saint-Denis" : "Rungis";
    r.sDestAddress = i == 2 ? "quai de Seine" : "rue de la Tour";
    r.dDestLati = i == 2 ? 48.9360 : kDepotLati;
    r.dDestLongi = i == 2 ? 2.3570 : kDepotLongi;
    r.iBegin = 450;
    r.iEnd = 1080;
    // The same hours on every weekday, as the optimisers read them.
    for (int* begin : {&r.iBegin1, &r.iBegin2, &r.iBegin3, &r.iBegin4, &r.iBegin5, &r.iBegin6, &r.iBegin7})
      *begin = 450;
    for (int* end : {&r.iEnd1, &r.iEnd2, &r.iEnd3, &r.iEnd4, &r.iEnd5, &r.iEnd6, &r.iEnd7}) *end = 1080;
    r.iCapacity = i == 2 ? 120 : 80;
    r.sProfilName = profiles[i];
    Stored(r.InsertToDB(MainPlanifDb()), "resource");
  }
}

constexpr TPlace kPOIs[kDemoPOIs] = {
    {"Dépôt de Rungis", "rue de la Tour", 0, kDepotLati, kDepotLongi},
    {"Station Porte d'Orléans", "avenue de la Porte d'Orléans", 14, 48.8215, 2.3250},
    {"Station Porte de la Chapelle", "boulevard Ney", 18, 48.8985, 2.3590},
    {"Parking Bercy", "quai de Bercy", 12, 48.8340, 2.3860},
    {"Aire de livraison Halles", "rue Berger", 1, 48.8620, 2.3460},
};

void WriteClientsAndPOIs() {
  const auto& pois = kPOIs;
  for (int i = 0; i < kDemoClients; ++i) {
    const TPlace& p = kPlaces[static_cast<std::size_t>(i * 3)];
    TClientDetail c;
    c.sCode = "CLI" + IntToStr(101 + i);
    c.sName = p.sName;
    c.sCodePays = "FR";
    c.sCodePostal = PostCode(p.iArrondissement);
    c.sLocality = "Paris";
    c.sAddress = p.sStreet;
    c.iGeocoded = 100;
    c.dLati = p.dLati;
    c.dLongi = p.dLongi;
    c.dDuration = 10 + i % 3 * 5;
    if (i % 4 == 0) c.sDescr = "Client régulier";
    Stored(c.InsertToDB(MainPlanifDb()) > 0, "client");
  }
  const int types[kDemoPOIs] = {0, 1, 1, 2, 2};
  for (int i = 0; i < kDemoPOIs; ++i) {
    TPOIDetail poi;
    poi.sLabel = pois[i].sName;
    poi.sCodePays = "FR";
    poi.sCodePostal = i == 0 ? "94150" : PostCode(pois[i].iArrondissement);
    poi.sCity = i == 0 ? "Rungis" : "Paris";
    poi.sAddress = pois[i].sStreet;
    poi.iGeocoded = 100;
    poi.dLati = pois[i].dLati;
    poi.dLongi = pois[i].dLongi;
    poi.iType = types[i];
    Stored(poi.InsertToDB(MainPlanifDb()), "point of interest");
  }
  // The cache may still hold another database's settings.
  ClearConfigValues();
  const char* const labels[] = {"Dépôt", "Station-service", "Aire de livraison"};
  for (int i = 0; i < static_cast<int>(std::size(labels)); ++i)
    if (GetZYLConfigValue(POITypeLabelKey(i)).empty())
      Stored(static_cast<bool>(WriteZYLConfigValue(POITypeLabelKey(i), labels[i])), "point of interest type");
  ClearConfigValues();
}

}  // namespace

std::vector<TDemoAddress> DemoAddresses() {
  std::vector<TDemoAddress> addresses;
  for (const TPlace& p : kPlaces)
    addresses.push_back({p.sStreet, PostCode(p.iArrondissement), "Paris", p.dLati, p.dLongi});
  for (const TPlace& p : kPOIs)
    if (p.iArrondissement > 0)
      addresses.push_back({p.sStreet, PostCode(p.iArrondissement), "Paris", p.dLati, p.dLongi});
  addresses.push_back({"rue de la Tour", "94150", "Rungis", kDepotLati, kDepotLongi});
  addresses.push_back({"quai de Seine", "93200", "Saint-Denis", 48.9360, 2.3570});
  return addresses;
}

void WriteDemoWorkingSet(TDateTime dtDay, int iTours) {
  dtDay = DateOf(dtDay);
  const bool bSizeAsked = iTours > 0;
  iTours = std::max(iTours, kDemoTours);
  // The tables and the vehicle profiles the program folder's database is made with, which a
  // demonstration folder made before them lacks (the scheduler's items, say): the resources name
  // the profiles. Every statement of the schema is "IF NOT EXISTS"; the numbered steps follow.
  ExecScript(MainConnectionString, ReadFileBytes(SchemaFile("main.sql")));
  ApplySchemaSteps(MainConnectionString, SchemaFile("").string(), "main");
  ExecScript(MainConnectionString, ReadFileBytes(SchemaFile("main.reference.sql")));
  // The set's day is its earliest date; a date of 0 (the steps of the track import, express steps
  // without validity) is no day and stays 0 when the set moves.
  TDbQuery count(MainConnectionString,
                 "SELECT COUNT(*) AS N, MIN(CASE WHEN PLNDDTFROM>0 THEN PLNDDTFROM END) AS D, "
                 "MIN(CASE WHEN PLNDDTSTART>0 THEN PLNDDTSTART END) AS S FROM TBPLANIFDETAIL WHERE PLNDTICKETID=:t");
  count.SetParam("t", kRun).Open();
  const bool bWritten = count.FieldByName("N").AsInteger() > 0;
  // Another size asked for than the one written: the run's steps and vehicles are written again.
  // Without a size asked for, what the run holds is the user's.
  bool bResize = false;
  if (bWritten && bSizeAsked) {
    TDbQuery vehicles(MainConnectionString, "SELECT COUNT(*) AS N FROM TBRESOURCE WHERE RESTICKETID=:t");
    vehicles.SetParam("t", kRun).Open();
    const int iVehicles = vehicles.FieldByName("N").AsInteger();
    bResize = iVehicles != iTours && std::max(iVehicles, iTours) > kDemoTours;
  }
  if (bWritten && !bResize) {
    const double dFrom = count.FieldByName("D").AsFloat(), dStart = count.FieldByName("S").AsFloat();
    const double dFirst = dFrom > 0 && (dStart <= 0 || dFrom < dStart) ? dFrom : dStart;
    if (dFirst <= 0) return;
    const double dShift = dtDay - DateOf(dFirst);
    if (dShift == 0) return;
    TDbQuery move(
        MainConnectionString,
        "UPDATE TBPLANIFDETAIL SET "
        "PLNDDTSTART=CASE WHEN PLNDDTSTART>0 THEN PLNDDTSTART+:d ELSE PLNDDTSTART END, "
        "PLNDDTFROM=CASE WHEN PLNDDTFROM>0 THEN PLNDDTFROM+:d ELSE PLNDDTFROM END, "
        "PLNDDTTO=CASE WHEN PLNDDTTO>0 THEN PLNDDTTO+:d ELSE PLNDDTTO END, "
        "PLNDLASTDATE=CASE WHEN PLNDLASTDATE>0 THEN PLNDLASTDATE+:d ELSE PLNDLASTDATE END WHERE PLNDTICKETID=:t");
    move.SetParam("d", dShift).SetParam("t", kRun).ExecSQL();
    return;
  }
  TDbTransaction transaction(MainConnectionString);
  if (bResize) {
    for (const char* sSQL :
         {"DELETE FROM TBPLANIFDETAIL WHERE PLNDTICKETID=:t", "DELETE FROM TBRESOURCE WHERE RESTICKETID=:t"})
      TDbQuery(MainConnectionString, sSQL).SetParam("t", kRun).ExecSQL();
    WriteResources(iTours);
    WriteTours(dtDay, iTours);
    transaction.Commit();
    return;
  }
  TPlanifSimu run;
  run.iTicketId = kRun;
  run.sName = "Tournées de démonstration";
  run.dtCreation = dtDay;
  run.iState = pssDataOptimized;  // planned tours: every command takes it
  run.sDescr1 = "Livraisons du jour dans Paris";
  Stored(run.InsertIntoDB(MainPlanifDb()), "planification");
  WriteResources(iTours);
  WriteTours(dtDay, iTours);
  WriteClientsAndPOIs();
  transaction.Commit();
}

}  // namespace tarnivo::test
