#pragma once
// Clients: known delivery or service places shared by every planification (TBCLIENT), the
// aliases under which imported steps recognise them (TBCLIENTALIAS), and the master tours of a
// resource number (TBMASTERTOURRESOURCE).
#include <memory>
#include <string>
#include <vector>

#include "Commun/position.h"
#include "planning/owning_list.h"
#include "planning/planif_database.h"
#include "platform/db_fwd.h"
#include "platform/write_result.h"

namespace tarnivo {

class TPlanifDetail;

class TClientDetail {
public:
  TClientDetail() = default;

  int iId = -1;  // CLIID, numbered by the table; -1 until inserted
  std::string sCode;
  std::string sName;
  std::string sCodePays;
  std::string sCodePostal;
  std::string sLocality;
  std::string sAddress;
  int iGeocoded = 0;
  double dLati = kNoLatitude;
  double dLongi = kNoLongitude;
  std::string sTourCode;
  int iBeginSooner = 0;  // visit window, minutes since midnight
  int iBeginLater = 0;
  std::string sDescr;
  int iType = -1;
  double dDuration = 10;  // minutes
  // Opening window per weekday, 1 (Monday) .. 7 (Sunday): 08:00-18:00 on working days.
  int iOpen1 = 480, iOpen2 = 480, iOpen3 = 480, iOpen4 = 480, iOpen5 = 480, iOpen6 = 0, iOpen7 = 0;
  int iClose1 = 1080, iClose2 = 1080, iClose3 = 1080, iClose4 = 1080, iClose5 = 1080, iClose6 = 0, iClose7 = 0;

  // Fills the client from the current row: code and name lose their quotes after the trim, and
  // the visit window is made consistent. Stops at the first failure (false), keeping what it
  // read; an unreadable value is logged, a missing column (an older table) is not.
  bool LoadFromDB(const TDbQuery& SQL_in);
  // The row of that number. A number without a row is no error: every column reads as 0 or
  // empty (iId 0), and callers test iId > 0. A failing query raises EDatabaseError.
  bool LoadFromDB(int iId, const TPlanifDb& db);

  [[nodiscard]] bool UpdateToDB(const TPlanifDb& db);
  // Inserts the client as a new row and answers its number (also set in iId), or -1.
  [[nodiscard]] int InsertToDB(const TPlanifDb& db);
  // UpdateToDB and InsertToDB for a command that reports the failure: its cause comes with it.
  TWriteResult UpdateRow(const TPlanifDb& db);
  TWriteResult InsertRow(const TPlanifDb& db);
  // Binds every parameter but id into a query whose text the caller has set; false for a
  // missing query, and the error shown in a plain box when it fails.
  [[nodiscard]] bool InsertToDB2(TDbQuery* SQL);
  // The client's aliases stay.
  TWriteResult DeleteToDB(const TPlanifDb& db);

  // Weekday 1 (Monday) .. 7 (Sunday); 0 for any other index.
  int GetDayOpen(int _iDay) const;
  int GetDayClose(int _iDay) const;
};

// The insert statement of InsertToDB (every column but CLIID).
std::string ClientInsertSQL();

class TClientList : public TOwningList<TClientDetail> {
public:
  TClientDetail* GetItemById(int id) const;

  // Every client of at least that quality (and of that tour code), by name. A row that loads
  // only partly is still appended.
  bool LoadFromDB(int iQualityMin, const TPlanifDb& db);
  bool LoadFromDB(int iQualityMin, const std::string& sTourCode, const TPlanifDb& db);

private:
  bool Load(TDbQuery& q);
};

// Longest alias key, in characters.
inline constexpr std::size_t kClientAliasKeyMax = 255;

// The alias key of a step: label, address, zip code and city, each trimmed, joined by "/",
// cut to 255 characters.
std::string ClientAliasKey(const std::string& sName, const std::string& sAddress, const std::string& sZipCode,
                           const std::string& sCity);

// The step of run 1 (the working planification, whatever run the caller works on) attached to
// that client whose validity days are exactly iFirstDay and iLastDay (whole day numbers). The
// caller owns the step; its iId is -1 when there is none or the look-up fails.
std::unique_ptr<TPlanifDetail> LoadStepOfClient(int iClientId, int iFirstDay, int iLastDay, const TPlanifDb& db);

// Inserts a client made from the step, open on every weekday over the step's window, and
// answers its number or -1.
int CreateClientFromStep(const TPlanifDetail& step, const TPlanifDb& db);

// The CLIID of the first client of that (trimmed) name; -1 when none or on error.
int GetClientIdByName(const std::string& sName, const TPlanifDb& db);

// The candidate clients of an imported step, each once: the clients having the step's alias key
// as an alias (bUnique when exactly one alias row matched); when there is none, the clients of
// that name, then those having the bare name as an alias. Aliases of deleted clients are skipped.
void FindClientIds(const std::string& sName, const std::string& sAddress, const std::string& sZipCode,
                   const std::string& sCity, bool& bUnique, TZYLArrayOfId& ids, const TPlanifDb& db);

[[nodiscard]] bool AddClientAlias(int iClientId, const std::string& sAlias, const TPlanifDb& db);
[[nodiscard]] bool DeleteClientAlias(int iClientId, const std::string& sAlias, const TPlanifDb& db);
bool ClientAliasExists(int iClientId, const std::string& sAlias, const TPlanifDb& db);
// The client's aliases by name, trimmed. A failing query raises EDatabaseError.
std::vector<std::string> GetClientAliases(int iClientId, const TPlanifDb& db);

[[nodiscard]] bool AddResourceMasterTour(int iResourceId, const std::string& sName, const TPlanifDb& db);
TWriteResult DeleteResourceMasterTour(int iResourceId, const std::string& sName, const TPlanifDb& db);
// The master-tour names of that resource number by name, trimmed. A failing query raises.
std::vector<std::string> GetResourceMasterTours(int iResourceId, const TPlanifDb& db);

}  // namespace tarnivo
