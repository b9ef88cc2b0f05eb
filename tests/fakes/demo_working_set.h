#pragma once
// The demonstration working set: the working run with three vehicles leaving a depot south of
// Paris, some forty steps across the city in three tours and a few unplanned ones, clients and
// points of interest. Written into the main database (MainConnectionString) so that the views of
// the main window show something from the first sign-in; the window tests use it as their fixture.
#include <string>
#include <vector>

#include "platform/date_time.h"

namespace tarnivo::test {

inline constexpr int kDemoPlannedSteps = 33;
inline constexpr int kDemoUnplannedSteps = 7;
inline constexpr int kDemoTours = 3;
inline constexpr int kDemoClients = 12;
inline constexpr int kDemoPOIs = 5;
// The steps of each tour that a larger set adds to the first three.
inline constexpr int kDemoScaledTourSteps = 42;

// Writes the set for the day of dtDay when the working run has no step; a set already written
// for another day is moved to dtDay, times of day kept, so it always shows on the day of the
// sign-in. The reference vehicle profiles are added when missing. Database errors reach the
// caller. iTours, when asked for (above 0), is the set's size: above kDemoTours that many
// vehicles, each tour past the first three of kDemoScaledTourSteps steps (a large day: 240 tours
// hold about 10,000 steps); a set written at another size is written again at this one, its
// clients and points kept. Not asked for (0), a set written is kept as the user left it (the
// vehicles and orders a scheduler import added too), only moved to dtDay.
void WriteDemoWorkingSet(TDateTime dtDay, int iTours = 0);

// Every address of the set with its position: what the demonstration geocoder knows.
struct TDemoAddress {
  std::string sStreet, sPostCode, sCity;
  double dLati = 0, dLongi = 0;
};
std::vector<TDemoAddress> DemoAddresses();

}  // namespace tarnivo::test
