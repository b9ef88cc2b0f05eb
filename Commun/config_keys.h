#pragma once
// The TBCONFIG keys read where they are used, each beside the value it takes when it is missing.
// The keys that the data module reads once at start, and every key the configuration window
// shows, are rows of the table of data/config_settings.h (those here by these names); the client
// library's own keys sit with their units (account, mail, WEBFLEET).
#include <array>

namespace tarnivo {

// Lateness in the time-window ordering: tolerated minutes, the penalty beyond them and the cost
// per late minute in tenths. The tolerance is also the delay above which the lists count a late
// step as important.
inline constexpr const char* kRetardAdmissibleSetting = "TRNVO_RETARD_ADMISSIBLE";
inline constexpr int kDefaultRetardAdmissible = 10;
inline constexpr const char* kPenaliteRetardSetting = "TRNVO_PENALITE_RETARD";
inline constexpr int kDefaultPenaliteRetard = 60;
inline constexpr const char* kCoefLegerRetardSetting = "TRNVO_COEF_LEGER_RETARD";
inline constexpr int kDefaultCoefLegerRetard = 20;
// Whether the ordering sorts by the earliest (0) or the latest time; missing is the latest.
inline constexpr const char* kTabouTriSetting = "TRNVO_TABOU_TRI";

// The ordering's costs: driving seconds when ROUTE_FOR_TABU is above 0 (from the matrix cache
// when USE_MATRIX_FOR_TABU is 1), else straight-line metres.
inline constexpr const char* kRouteForTabuSetting = "ORVANE_ROUTE_FOR_TABU";
inline constexpr const char* kUseMatrixForTabuSetting = "ORVANE_USE_MATRIX_FOR_TABU";

// The distance and time provider.
inline constexpr const char* kUseMatrixSetting = "ORVANE_USE_MATRIX";
inline constexpr const char* kRouteSetting = "ORVANE_ROUTE";
inline constexpr const char* kRouteInputDirectorySetting = "ORVANE_ROUTE_INPUT_DIRECTORY";
inline constexpr const char* kRouteOutputDirectorySetting = "ORVANE_ROUTE_OUTPUT_DIRECTORY";
inline constexpr const char* kMatrixDeltaLatiSetting = "DEFAULT_MATRIX_DELTA_LATI";
inline constexpr int kDefaultMatrixDeltaLati = 450;
inline constexpr const char* kMatrixDeltaLongiSetting = "DEFAULT_MATRIX_DELTA_LONGI";
inline constexpr int kDefaultMatrixDeltaLongi = 625;
inline constexpr const char* kDrivingDurationMinSetting = "DRIVING_DURATION_MIN";
// Three speeds (km/h) up to three distances (km); a missing one is stored with its default.
inline constexpr std::array<const char*, 3> kAverageSpeedSettings = {"AVERAGE_SPEED_1", "AVERAGE_SPEED_2",
                                                                     "AVERAGE_SPEED_3"};
inline constexpr std::array<const char*, 3> kDefaultAverageSpeeds = {"20", "50", "100"};
inline constexpr std::array<const char*, 3> kAverageSpeedDistSettings = {"AVERAGE_SPEED_DIST_1", "AVERAGE_SPEED_DIST_2",
                                                                         "AVERAGE_SPEED_DIST_3"};
inline constexpr std::array<const char*, 3> kDefaultAverageSpeedDists = {"20", "50", "60"};

// The labels of the ten point-of-interest types, type 0 first; empty when missing.
inline constexpr std::array<const char*, 10> kPOITypeLabelSettings = {
    "LABEL_TYPE_POI1", "LABEL_TYPE_POI2", "LABEL_TYPE_POI3", "LABEL_TYPE_POI4", "LABEL_TYPE_POI5",
    "LABEL_TYPE_POI6", "LABEL_TYPE_POI7", "LABEL_TYPE_POI8", "LABEL_TYPE_POI9", "LABEL_TYPE_POI10"};

// The HTTP proxy of the remote services, used when PROXY_ACTIVE is "1".
inline constexpr const char* kProxyActiveSetting = "PROXY_ACTIVE";
inline constexpr const char* kProxySetting = "PROXY";
inline constexpr const char* kProxyUserSetting = "PROXY_USER";
inline constexpr const char* kProxyPasswordSetting = "PROXY_PASSWORD";

// The map service that geocodes addresses; its description is fetched unless USE_WSDL is "0".
inline constexpr const char* kMapServiceUrlSetting = "WS_MAP_URL";
inline constexpr const char* kMapServiceUseWsdlSetting = "WS_MAP_USE_WSDL";

}  // namespace tarnivo
