#pragma once
// Deciding which client an imported step belongs to when its name does not designate exactly
// one: the candidate whose address matches is taken without asking, otherwise the user chooses
// in the client selection dialog, which the GUI installs as the client chooser.
#include <string>
#include <vector>

#include "planning/owning_list.h"
#include "planning/planif_database.h"

namespace tarnivo {

// What SelectClient answers besides a CLIID.
inline constexpr int kSelectNewClient = -1;
inline constexpr int kSelectNoClient = -2;

// The data to attach, each text trimmed.
struct TSelectClientData {
  std::string sStepName;
  std::string sStepCountry;
  std::string sStepZipCode;
  std::string sStepCity;
  std::string sStepAddress;
};

// One row of the dialog's list.
struct TSelectClientRow {
  int iId = 0;
  std::string sName, sCountry, sZipCode, sCity, sAddress;
};

// The dialog's rows and what the data designates among them.
struct TSelectClientChoice {
  std::vector<TSelectClientRow> rows;
  std::vector<bool> selected;  // one per row: the rows of the data's locality
  int iMatch = -1;             // the CLIID that matches without asking, or -1
};

// The locality without accents, upper-cased, cut to iLength characters (5 for the data's key).
std::string SelectClientLocalityKey(const std::string& sLocality, std::size_t iLength = 5);
// "<country>-<zip code> <locality>, <address>", the dialog's address label.
std::string SelectClientAddressText(const TSelectClientData& data);

// The candidate rows in CLIID order, up to the matching one: a row of the data's locality is
// selected; it matches when its address and locality are the data's and its postal code starts
// with the data's first two characters. A single candidate also matches with the same address,
// postal code and locality key.
TSelectClientChoice MatchClientRows(const TSelectClientData& data, const std::vector<TSelectClientRow>& rows);
// Candidates up to this many are bound in the query; more are filtered in memory.
inline constexpr std::size_t kSelectClientBoundIds = 200;
// The rows of those clients (all of them with bAll) in CLIID order; any number of candidates
// works. A failing query raises EDatabaseError.
std::vector<TSelectClientRow> LoadSelectClientRows(const TZYLArrayOfId& ids, bool bAll, const TPlanifDb& db);
// The rows and the match of the candidates (Init of the dialog).
TSelectClientChoice PrepareClientSelection(const TSelectClientData& data, const TZYLArrayOfId& ids,
                                           const TPlanifDb& db);
// An existing client chosen for the data: its alias key is added unless the client has it.
void RecordClientChoice(int iClientId, const TSelectClientData& data, const TPlanifDb& db);

// The list's sorting: each column keeps its own direction, ascending at its first click.
class TSelectClientSort {
public:
  // The direction of this click on the column (0 Client .. 4 Adresse): true for ascending.
  bool Click(int iColumn);

private:
  std::vector<int> aDirections_;  // 0 never clicked, 1 ascending, -1 descending
};

// The dialog as the import reaches it: shown modally with the prepared choice, it answers a
// CLIID, kSelectNewClient or kSelectNoClient; closed without "Valider" it answers a new client.
class TClientChooser {
public:
  virtual ~TClientChooser() = default;
  // db: the database the candidates and the choice are read from and written to.
  virtual int ChooseClient(const TSelectClientData& data, const TZYLArrayOfId& ids, const TSelectClientChoice& choice,
                           const TPlanifDb& db) = 0;
};

// Installs a chooser (not owned; nullptr removes it) and answers the previous one. Without one,
// a step that needs the dialog gets a new client.
TClientChooser* SetClientChooser(TClientChooser* chooser);

// A CLIID, kSelectNewClient or kSelectNoClient for a step of that name and address among the
// candidates: none gives a new client at once; a match is taken without the dialog when the
// automatic choice is allowed.
int SelectClient(const std::string& sName, const std::string& sCountry, const std::string& sCity, bool bAutomatic,
                 const TZYLArrayOfId& ids, const std::string& sAddress, const std::string& sZipCode,
                 const TPlanifDb& db);

}  // namespace tarnivo
