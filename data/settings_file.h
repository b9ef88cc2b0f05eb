#pragma once
// The program's settings file and the names of its keys that units besides the data module read.
#include <string>

namespace tarnivo {

// The settings file of the running program, the one every reader and writer uses.
std::string ProgramSettingsFile();

// Settings-file names of the service addresses and of the geocoding account.
inline constexpr const char* kIniSectionWebServices = "WebServices";
inline constexpr const char* kIniKeyOrvanetAddress = "Orvanet";
inline constexpr const char* kIniKeyXTourAddress = "XTour";
inline constexpr const char* kIniSectionOrvanet = "Orvanet";

}  // namespace tarnivo
