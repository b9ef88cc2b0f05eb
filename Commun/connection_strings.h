#pragma once
// The process's database connection strings. Only the program's start reads and fills them
// (InitProcessSettings, Commun/u_zyl_const.h, then the data module's start, TdmData::ReadIni),
// and the data module hands its units the databases they work on (TdmData::MainDb); every other
// unit takes its database from its caller. The tests stand in for the start.
#include <string>

namespace tarnivo {

extern std::string MainConnectionString;
extern std::string CommConnectionString;
extern std::string AddressesConnectionString;
extern std::string MatrixConnectionString;
extern std::string InseeConnectionString;  // set by the data module, never here
extern std::string PrevConnectionString;
extern std::string RealisedConnectionString;

}  // namespace tarnivo
