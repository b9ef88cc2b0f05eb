// Database maintenance of the data module: emptying the steps, correcting clients' post codes
// from their positions, moving steps and aliases between clients.
#include <exception>

#include <fmt/format.h>

#include "Commun/connection_strings.h"
#include "Commun/u_gestion_chaine.h"
#include "data/d_data.h"
#include "platform/db.h"
#include "platform/sysutils.h"
#include "platform/ui.h"

namespace tarnivo {

namespace {

// Runs an update of one client id to another; 0, or 11 after an error box.
int MoveClientRows(const std::string& sSql, int iOldCliId, int iNewCliId, const char* sError) {
  try {
    TDbQuery q(MainConnectionString, sSql);
    // Binding is by name: ncid is the value written and ocid the filter, so swapping the two ids
    // would move the new client's rows to the old one.
    q.SetParam("ncid", iNewCliId).SetParam("ocid", iOldCliId);
    q.ExecSQL();
    // The number of rows changed is not looked at, so an old id that matches no row also answers
    // 0.
    return 0;
  } catch (const std::exception& e) {
    DisplayErrorBox(sError, e.what());
    return 11;
  }
}

}  // namespace

// Empties the whole table, since the DELETE has no WHERE clause; the working set in memory is not
// touched here.
bool TdmData::ClearAllPlanif() {
  try {
    TDbQuery q(MainConnectionString, "DELETE FROM TBPLANIFDETAIL");
    q.ExecSQL();
    // Set only once the delete has gone through: when ExecSQL throws, the flag keeps its earlier
    // value and the method answers false.
    bAllDataCleared = true;
    return true;
  } catch (const std::exception& e) {
    LogDataModuleError("ClearAllPlanif", e);
    return false;
  }
}

// Moves the steps only; a client's aliases need their own call to AssignAliasToNewCustomerId, and
// either update can fail without the other.
int TdmData::AssignStepsToNewCustomerId(int iOldCliId, int iNewCliId) {
  return MoveClientRows("UPDATE TBPLANIFDETAIL SET PLNDCLIID=:ncid WHERE PLNDCLIID=:ocid", iOldCliId, iNewCliId,
                        "Erreur lors du rattachement des étapes");
}

int TdmData::AssignAliasToNewCustomerId(int iOldCliId, int iNewCliId) {
  return MoveClientRows("UPDATE TBCLIENTALIAS SET ALIASCLIID=:ncid WHERE ALIASCLIID=:ocid", iOldCliId, iNewCliId,
                        "Erreur lors du rattachement des alias");
}

// Walks through the clients by id, looks up the post code at each one's position and writes it
// when it differs from the stored one, asking first if the département changes.
void TdmData::UpdateCustomerZipCode() {
  THourglass hourglass;
  try {
    TDbQuery qClients(MainConnectionString, "SELECT * FROM TBCLIENT ORDER BY CLIID");
    // One update query serves the whole loop; both parameters are set again before each run.
    TDbQuery qUpdate(MainConnectionString, "UPDATE TBCLIENT SET CLIZIPCODE=:zc WHERE CLIID=:cid");
    qClients.Open();
    // The question quotes the record count, so the client query has to be open by now; a refusal
    // leaves before any update.
    if (!AskConfirmation(fmt::format("La base de données contient {} client(s). Le traitement peut durer plusieurs "
                                     "minutes.",
                                     qClients.RecordCount()),
                         "Souhaitez-vous continuer ?"))
      return;
    int iRow = 0;
    for (; !qClients.Eof(); qClients.Next()) {
      // Counted before any continue, so skipped clients count too: messages are processed at rows
      // 10, 20, 30 and so on.
      if (++iRow % 10 == 0) ProcessMessages();
      const int iId = qClients.FieldByName("CLIID").AsInteger();
      const std::string sName = Trim(qClients.FieldByName("CLINAME").AsString());
      const double dLati = qClients.FieldByName("CLILATI").AsFloat();
      const double dLongi = qClients.FieldByName("CLILONGI").AsFloat();
      const std::string sCountry = Trim(qClients.FieldByName("CLICOUNTRYCODE").AsString());
      const std::string sZip = Trim(qClients.FieldByName("CLIZIPCODE").AsString());
      const std::string sLocality = Trim(qClients.FieldByName("CLILOCALITY").AsString());
      const std::string sAddress = Trim(qClients.FieldByName("CLIADDRESS").AsString());

      std::string sFoundCountry, sFoundZip, sFoundCity, sFoundAddress;
      int iQuality = 0;
      // When the lookup fails, the client keeps its stored code and the loop goes on.
      if (!ReverseGeocode(dLati, dLongi, sFoundCountry, sFoundZip, sFoundCity, sFoundAddress, iQuality)) continue;
      if (sFoundZip == sZip) continue;
      // Same two first characters: the same département, no need to ask.
      const bool bSameDpt = sFoundZip.size() >= 2 && sZip.size() >= 2 && sFoundZip.compare(0, 2, sZip, 0, 2) == 0;
      // From 75001 to 75008 is written without a question, from 69001 to 38200 asks; a stored code
      // that is empty or one character long asks too.
      if (!bSameDpt &&
          !AskConfirmation("Confirmation", fmt::format("Rattacher le client {} ({}-{}, {}, {}) au code "
                                                       "postal {} ?",
                                                       sName, sCountry, sZip, sLocality, sAddress, sFoundZip)))
        continue;
      // Caught per client, so one failed update shows its box and the next client still gets its
      // turn; the outer handler would end the loop.
      try {
        qUpdate.SetParam("zc", sFoundZip).SetParam("cid", iId);
        qUpdate.ExecSQL();
      } catch (const std::exception& e) {
        DisplayErrorBox("Erreur lors de la mise à jour du client " + sName, e.what());
      }
    }
  } catch (const std::exception& e) {
    LogDataModuleError("UpdateCustomerZipCode", e);
  }
}

}  // namespace tarnivo
