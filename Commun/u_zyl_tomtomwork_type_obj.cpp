/*
 * Defines the storage for three column-name tables that the header declares extern; the header's
 * other names are references to tables defined elsewhere. There is no logic here: a name is known
 * by its index, so the order of the entries is as much a part of each table as their spelling. The
 * views point at string literals, which live as long as the program, and nothing is allocated or
 * freed.
 */
#include "Commun/u_zyl_tomtomwork_type_obj.h"

namespace tarnivo::ttw_obj {

// Each size is written both here and in the header, and the two must change together. An extra
// name without a larger size does not compile, but a larger size without a new name does, leaving
// an empty view at the end. Inserting a name in the middle moves the index of all that follow:
// "objectno" is at 14 here.
const std::array<std::string_view, 25> DriverFieldNames = {"driverno",
                                                           "name1",
                                                           "name2",
                                                           "name3",
                                                           "state",
                                                           "zip",
                                                           "city",
                                                           "street",
                                                           "telmobile",
                                                           "telprivate",
                                                           "email",
                                                           "description",
                                                           "company",
                                                           "code",
                                                           "objectno",
                                                           "signontime",
                                                           "dt_cardid",
                                                           "dt_cardcountry",
                                                           "rll_buttonid",
                                                           "signonrole",
                                                           "current_workstate",
                                                           "current_workingtimestart",
                                                           "current_workingtimeend",
                                                           "current_workingtime",
                                                           ""};

// Indices do not carry over between the tables: "objectno" is at 4 here. Longitude comes before
// latitude in both pairs, at 6 and 7 for the order and at 11 and 12 for its state.
const std::array<std::string_view, 22> OrderFieldNames = {"orderdate",
                                                          "orderid",
                                                          "ordertext",
                                                          "ordertype",
                                                          "objectno",
                                                          "objectname",
                                                          "longitude",
                                                          "latitude",
                                                          "destination",
                                                          "orderstate",
                                                          "orderstate_time",
                                                          "orderstate_longitude",
                                                          "orderstate_latitude",
                                                          "orderstate_postext",
                                                          "orderstate_msgtext",
                                                          "planned_arrival_time",
                                                          "estimated_arrival_time",
                                                          "arrivaltolerance",
                                                          "notify_enabled",
                                                          "notify_leadtime",
                                                          "delay_warnings",
                                                          ""};

// Filled row by row, eight names to a full row, so the third row starts at index 16 with
// "positiony", ahead of "positionx" at 17. "telmobile" and "telprivate" also occur among the
// driver columns, at other indices.
const std::array<std::string_view, 23> AddressFieldNames = {
    "addrnr",    "addrname1",  "addrname2", "addrname3", "addrstate", "addrzip",    "addrcity", "addrstreet",
    "addrinfo",  "addrregion", "contact",   "teloffice", "telmobile", "telprivate", "fax",      "mailaddr",
    "positiony", "positionx",  "location",  "radius",    "visible",   "color",      ""};

}  // namespace tarnivo::ttw_obj
