#pragma once
// Reading a planification's resource file into TBRESOURCE rows of its run.
#include <string>

namespace tarnivo {

class TPlanifSimu;
class TResourceDetail;

// The tour ends where it starts (the destination copied from the origin), and the working hours
// iBegin..iEnd hold on every weekday.
void SameDepotEveryDay(TResourceDetail& r);

// Check-only: whether the header holds the required columns, with the header error text out;
// nothing is written. Import: one resource per data line, numbered by its line (1 for the first
// data line, empty lines keep their number); false only for an empty file, the other errors
// standing in the planification's sError and state.
bool ImportResourceFile(TPlanifSimu& PS, bool bCheckOnly, std::string& sErrorOut);

}  // namespace tarnivo
