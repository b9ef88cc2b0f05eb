/*
 * Builds the columns and rows of three scheduler lists. Each column set starts with a check column
 * and each row with a matching empty cell, so the texts from the row text functions line up with
 * the captions only if both follow the same order. Row ids are positions in the source list, so
 * they hold only while that list is unchanged.
 */
#include "lists/scheduler_rows.h"

#include <string>
#include <utility>

#include "data/scheduler_export.h"
#include "planning/u_planif_basis_steplist.h"

namespace tarnivo {

namespace {

// Column 0 is the check column, so the first caption becomes column 1.
TListColumns TextColumns(std::initializer_list<const char*> captions) {
  TListColumns columns{{"", TCompareKind::ckCheck}};
  for (const char* s : captions) columns.push_back({s, TCompareKind::ckText});
  return columns;
}

TListRow CheckedRow(int iId, std::vector<std::string> texts) {
  TListRow row;
  row.iId = iId;
  row.iCheck = 1;
  row.aCells.reserve(texts.size() + 1);
  // The empty cell stands under the check column: texts[0] lands in cell 1, below the first
  // caption.
  row.aCells.emplace_back();
  for (std::string& s : texts) row.aCells.push_back(std::move(s));
  return row;
}

}  // namespace

const TListColumns& SchedulerUnitColumns() {
  static const TListColumns columns = TextColumns({"Code", "Nom", "Adresse", "Début", "Fin"});
  return columns;
}

const TListColumns& SchedulerItemColumns() {
  static const TListColumns columns =
      TextColumns({"N° intervention", "Temps restant", "Client", "Adresse", "Commentaire livraison", "Durée",
                   "Au plus tôt", "Au plus tard", "Créateur", "Date prise RDV"});
  return columns;
}

const TListColumns& SchedulerStepColumns() {
  static const TListColumns columns =
      TextColumns({"Ident.", "Ressource", "Tournée", "Ordre", "Début", "Durée", "Nom", "KM", "Pays", "Code postal",
                   "Insee", "Ville", "Adresse", "Latitude", "Longitude", "Qualité", "Status", "Dernière modification"});
  return columns;
}

// Null units get no row but still use up a position: for a unit, a null and a unit, the ids are 0
// and 2. An id must therefore not be taken for a row number.
TListRows SchedulerUnitRows(const zyl::TZYLArrayOfUnit& units) {
  TListRows rows;
  for (std::size_t i = 0; i < units.size(); ++i)
    if (units[i]) rows.push_back(CheckedRow(static_cast<int>(i), UnitRowTexts(*units[i])));
  return rows;
}

TListRows SchedulerItemRows(const std::vector<TZYLPlanningItemConsoRecord>& items, TDateTime dtNow) {
  TListRows rows;
  rows.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i)
    rows.push_back(CheckedRow(static_cast<int>(i), PlanningItemRowTexts(items[i], dtNow)));
  return rows;
}

// A null step list gives no rows; ps and resources are handed on unchanged to ExportStepRowTexts.
TListRows SchedulerStepRows(const TPlanifDetailList* steps, const TPlanifSimu* ps, const TResourceList* resources) {
  TListRows rows;
  if (!steps) return rows;
  for (int i = 0; i < steps->Count(); ++i)
    rows.push_back(CheckedRow(i, ExportStepRowTexts(*steps->Item(i), ps, resources)));
  return rows;
}

}  // namespace tarnivo
