#pragma once
// The TBCONFIG settings of the main database, read through a process-wide cache filled on first
// use from the database the program's start gives it, and two small database and transport
// helpers.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/db_fwd.h"
#include "platform/http_proxy.h"
#include "platform/write_result.h"

namespace tarnivo {

// The database of the settings cache and of its writes, set by the program's start (and by
// whatever replaces the main database); the cache is emptied. Answers the previous one.
std::string SetConfigDatabase(std::string sConnection);

// Empties the cache and reloads it from TBCONFIG (keys and values trimmed, in table order).
void FillConfigValues();
// Empties the cache: the next lookup reloads the table.
void ClearConfigValues();
// The cached value of the key (case ignored, the first of duplicate keys wins); empty when the
// key is missing. An empty cache is filled first.
std::string GetZYLConfigValueFromMemory(std::string_view sKey);
std::string GetZYLConfigValue(std::string_view sKey);
// The cached value when not empty; else the trimmed default is stored in the table and in the
// cache, and the default is returned as given.
std::string GetZYLConfigValueDef(std::string_view sKey, const std::string& sDefault);
// A secret of the table (PROXY_PASSWORD, WEBFLEET_APIKEY) in clear: the table keeps it protected
// under the user's key (platform/data_protection.h). A value found in clear, or the default of a
// missing key, is stored protected at this first reading. Empty, logged without the value, when
// a protected value does not decrypt.
std::string GetZYLConfigSecret(std::string_view sKey, const std::string& sDefault = "");
// -1 when the value is empty or not a decimal integer (the latter logged).
std::int32_t GetZYLConfigValueAsInteger(std::string_view sKey);
// The same with iMissing in place of that -1 (a stored -1 included).
std::int32_t GetZYLConfigValueAsIntegerOr(std::string_view sKey, std::int32_t iMissing);
// Updates the key's row (key compared as the cache compares it) or inserts one: 0, or 11 on
// failure (logged). The cache is not touched.
[[nodiscard]] std::uint8_t SetZYLConfigValue(const std::string& sKey, const std::string& sValue);
// The same answering the write's result, whose cause a box adds.
[[nodiscard]] TWriteResult WriteZYLConfigValue(const std::string& sKey, const std::string& sValue);

// The first row's idField where keyField equals value; 0 without a row, -1 on error (logged).
// The names must be plain identifiers (letters, digits, "_"): anything else raises. A given
// query is reused (its text replaced, closed afterwards); otherwise one is made on sDb.
std::int32_t GetKeyId(const std::string& sTable, const std::string& sIdField, const std::string& sKeyField,
                      TDbQuery* query, const TDbValue& value, const std::string& sDb);

// The proxy of the HTTP transports when PROXY_ACTIVE is "1" (PROXY, PROXY_USER and
// PROXY_PASSWORD trimmed, the password kept protected: GetZYLConfigSecret); none otherwise.
OptionalHttpProxy GetHTTPRIOViaProxy();

// The value as log texts show it: masked when the key names a secret (IsSecretName).
std::string ConfigValueForLog(std::string_view sKey, const std::string& sValue);

}  // namespace tarnivo
