/*
 * Builds the caption, the summary line and the list rows of a report on missions sent or
 * cancelled. MissionReportRows pairs the two lists by position, and MissionReportListRows passes
 * the pairs through the column table that also gives the headings.
 */
#include "dialogs/ttw_send_mission_report.h"

#include <fmt/format.h>

namespace tarnivo {

std::string MissionReportCaption(int iTypeOperation) {
  return iTypeOperation != 0 ? "Compte-rendu d'annulations de missions" : "Compte-rendu d'envois de missions";
}

std::string MissionReportSummary(int iTypeOperation, int iNbSuccess, int iNbError) {
  const bool bCancel = iTypeOperation != 0;
  const int iTotal = iNbSuccess + iNbError;
  std::string s;
  // Zero takes the singular, as in French. One success and two errors when sending give "3
  // missions traitées : 1 envoi réussi, 2 avec erreur". The texts are chosen at run time, hence
  // fmt::runtime: fmt checks plain format strings when compiling.
  if (iTotal < 2)
    s = fmt::format(fmt::runtime(bCancel ? "{} annulation traitée : " : "{} mission traitée : "), iTotal);
  else
    s = fmt::format(fmt::runtime(bCancel ? "{} annulations traitées : " : "{} missions traitées : "), iTotal);
  if (iNbSuccess < 2)
    s += fmt::format(fmt::runtime(bCancel ? "{} annulation réussie, " : "{} envoi réussi, "), iNbSuccess);
  else
    s += fmt::format(fmt::runtime(bCancel ? "{} annulations réussies, " : "{} envois réussis, "), iNbSuccess);
  return s + fmt::format("{} avec erreur", iNbError);
}

std::vector<std::pair<std::string, std::string>> MissionReportRows(const std::vector<std::string>& slMissions,
                                                                   const std::vector<std::string>& slErrors) {
  std::vector<std::pair<std::string, std::string>> rows;
  rows.reserve(slErrors.size());
  // The errors set the number of rows: three missions with two errors give two rows, and the third
  // mission is not listed.
  for (std::size_t i = 0; i < slErrors.size(); ++i)
    rows.emplace_back(i < slMissions.size() ? slMissions[i] : std::string(), slErrors[i]);
  return rows;
}

namespace {

using TMissionReportRow = std::pair<std::string, std::string>;
using TMissionReportTable = TColumnTable<TMissionReportColumn, TMissionReportRow>;

const TMissionReportTable& MissionReportTable() {
  using C = TMissionReportColumn;
  using R = TMissionReportRow;
  // Created on first use and kept for the whole run, so the columns can be handed out by
  // reference.
  static const TMissionReportTable table({
      {C::mrcMission, "Mission", TCompareKind::ckText, [](const R& r) { return r.first; }},
      // An error longer than its column (a transport error and its detail) reads whole on hover.
      {C::mrcError, "Erreur", TCompareKind::ckText, [](const R& r) { return r.second; }, nullptr, true},
  });
  return table;
}

}  // namespace

const TListColumns& MissionReportColumns() { return MissionReportTable().Columns(); }

TListRows MissionReportListRows(const std::vector<std::string>& slMissions, const std::vector<std::string>& slErrors) {
  return MissionReportTable().Rows(MissionReportRows(slMissions, slErrors));
}

}  // namespace tarnivo
