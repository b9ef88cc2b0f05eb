#pragma once
// The texts of the mission report: its caption and summary by kind of operation, and its rows.
#include <string>
#include <utility>
#include <vector>

#include "lists/list_columns.h"

namespace tarnivo {

// iTypeOperation 0: sending; any other value: cancelling.
std::string MissionReportCaption(int iTypeOperation);
// "<total> missions traitées : <ok> envois réussis, <errors> avec erreur", singular below 2.
std::string MissionReportSummary(int iTypeOperation, int iNbSuccess, int iNbError);
// One (mission, error) row per error, in order; a mission missing from a shorter list is empty.
std::vector<std::pair<std::string, std::string>> MissionReportRows(const std::vector<std::string>& slMissions,
                                                                   const std::vector<std::string>& slErrors);

// The report's list (lvError): a (mission, error) row each.
enum class TMissionReportColumn { mrcMission, mrcError };
const TListColumns& MissionReportColumns();
TListRows MissionReportListRows(const std::vector<std::string>& slMissions, const std::vector<std::string>& slErrors);

}  // namespace tarnivo
