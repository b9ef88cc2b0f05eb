/*
 * Finds the client for an imported step among candidate ids. SelectClient trims the texts, has the
 * candidates loaded and compared, then answers the match, asks the installed chooser, or falls
 * back to a new client. The loading and the comparison are separate functions, so MatchClientRows
 * works on rows alone, without a database. RecordClientChoice stands apart from that path and
 * stores an alias for a client already chosen.
 */
#include "data/select_client.h"

#include <algorithm>
#include <unordered_set>

#include "Commun/u_gestion_chaine.h"
#include "planning/u_planif_basis_client.h"
#include "platform/db.h"
#include "platform/sysutils.h"
#include "platform/ui.h"

namespace tarnivo {

namespace {

TClientChooser* gChooser = nullptr;

}  // namespace

std::string SelectClientLocalityKey(const std::string& sLocality, std::size_t iLength) {
  // Accents go before the cut and the upper-casing, so "Orléans" and "ORLEANS" both give "ORLEA"
  // at length 5.
  return UpperCase(Utf8Left(RemoveAccents(sLocality, true), iLength));
}

std::string SelectClientAddressText(const TSelectClientData& data) {
  return data.sStepCountry + "-" + data.sStepZipCode + " " + data.sStepCity + ", " + data.sStepAddress;
}

TSelectClientChoice MatchClientRows(const TSelectClientData& data, const std::vector<TSelectClientRow>& rows) {
  TSelectClientChoice choice;
  const std::string sKey = SelectClientLocalityKey(data.sStepCity);
  // Rows are cut to the length of the data's key, which may be under 5: "Pau" gives "PAU", and a
  // row in "Pauillac" is then selected too. It still cannot match in the loop, where the whole
  // locality must be equal.
  const std::size_t iKeyLength = Utf8Length(sKey);
  const std::string sZip2 = Utf8Left(data.sStepZipCode, 2);
  for (const TSelectClientRow& row : rows) {
    choice.rows.push_back(row);
    const bool bSameLocality = SelectClientLocalityKey(row.sCity, iKeyLength) == sKey;
    choice.selected.push_back(bSameLocality);
    if (bSameLocality && data.sStepAddress == row.sAddress && sZip2 == Utf8Left(row.sZipCode, 2) &&
        data.sStepCity == row.sCity) {
      choice.iMatch = row.iId;
      // Leaving here keeps rows and selected the same length, but the candidates after the match
      // are absent from both.
      return choice;
    }
  }
  // A lone candidate may differ in the spelling of its locality, "Orleans" for "Orléans", but in
  // exchange its whole postal code must be equal, not just two characters.
  if (choice.rows.size() == 1) {
    const TSelectClientRow& row = choice.rows.front();
    if (data.sStepAddress == row.sAddress && data.sStepZipCode == row.sZipCode &&
        SelectClientLocalityKey(row.sCity, iKeyLength) == sKey)
      choice.iMatch = row.iId;
  }
  return choice;
}

std::vector<TSelectClientRow> LoadSelectClientRows(const TZYLArrayOfId& ids, bool bAll, const TPlanifDb& db) {
  std::string sSql = "SELECT CLIID, CLINAME, CLICOUNTRYCODE, CLIZIPCODE, CLILOCALITY, CLIADDRESS FROM TBCLIENT";
  // A few candidates are bound one by one; more are read with every client and kept in memory,
  // never one variable per candidate beyond what the database allows.
  const bool bBound = !bAll && ids.size() <= kSelectClientBoundIds;
  if (bBound) {
    // Tested only when binding, so that bAll with no ids still reads every client.
    if (ids.empty()) return {};
    sSql += " WHERE CLIID IN (";
    // Three ids give ":sid0, :sid1, :sid2"; the loop after the query is built must bind the same
    // names.
    for (std::size_t i = 0; i < ids.size(); ++i) sSql += (i ? ", :sid" : ":sid") + std::to_string(i);
    sSql += ")";
  }
  TDbQuery q(db.sConnection, sSql + " ORDER BY CLIID");
  if (bBound)
    for (std::size_t i = 0; i < ids.size(); ++i) q.SetParam("sid" + std::to_string(i), ids[i]);
  const std::unordered_set<int> wanted(ids.begin(), ids.end());
  std::vector<TSelectClientRow> rows;
  q.Open();
  for (; !q.Eof(); q.Next()) {
    const int iId = q.FieldByName("CLIID").AsInteger();
    // This matters above kSelectClientBoundIds: with 201 ids the query has no WHERE and the set
    // does the filtering.
    if (!bAll && !wanted.contains(iId)) continue;
    rows.push_back({iId, q.FieldByName("CLINAME").AsString(), q.FieldByName("CLICOUNTRYCODE").AsString(),
                    q.FieldByName("CLIZIPCODE").AsString(), q.FieldByName("CLILOCALITY").AsString(),
                    q.FieldByName("CLIADDRESS").AsString()});
  }
  return rows;
}

TSelectClientChoice PrepareClientSelection(const TSelectClientData& data, const TZYLArrayOfId& ids,
                                           const TPlanifDb& db) {
  return MatchClientRows(data, LoadSelectClientRows(ids, false, db));
}

void RecordClientChoice(int iClientId, const TSelectClientData& data, const TPlanifDb& db) {
  const std::string sKey = ClientAliasKey(data.sStepName, data.sStepAddress, data.sStepZipCode, data.sStepCity);
  // The alias only spares the next import the question: a failure is logged and the choice stands.
  if (!ClientAliasExists(iClientId, sKey, db)) (void)AddClientAlias(iClientId, sKey, db);
}

bool TSelectClientSort::Click(int iColumn) {
  const auto col = static_cast<std::size_t>(std::max(iColumn, 0));
  if (aDirections_.size() <= col) aDirections_.resize(col + 1, 0);
  // A column goes 0 -> 1 -> -1 -> 1, and the other columns keep their direction.
  aDirections_[col] = aDirections_[col] == 1 ? -1 : 1;
  return aDirections_[col] == 1;
}

TClientChooser* SetClientChooser(TClientChooser* chooser) {
  TClientChooser* previous = gChooser;
  gChooser = chooser;
  return previous;
}

int SelectClient(const std::string& sName, const std::string& sCountry, const std::string& sCity, bool bAutomatic,
                 const TZYLArrayOfId& ids, const std::string& sAddress, const std::string& sZipCode,
                 const TPlanifDb& db) {
  if (ids.empty()) return kSelectNewClient;
  // The order is that of the struct's fields, not of the parameters: postal code comes before
  // locality. All are strings, so a swap would compile unnoticed.
  const TSelectClientData data{Trim(sName), Trim(sCountry), Trim(sZipCode), Trim(sCity), Trim(sAddress)};
  TSelectClientChoice choice;
  {
    // The block ends the hourglass before the chooser can open its dialog.
    THourglass hourglass;
    choice = PrepareClientSelection(data, ids, db);
  }
  // Without bAutomatic a match is not lost: it reaches the chooser in choice.iMatch.
  if (choice.iMatch > 0 && bAutomatic) return choice.iMatch;
  if (gChooser == nullptr) return kSelectNewClient;
  return gChooser->ChooseClient(data, ids, choice, db);
}

}  // namespace tarnivo
