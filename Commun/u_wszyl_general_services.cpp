/*
 * Serves settings out of one process-wide copy of TBCONFIG, and writes them back to the table. The
 * plain, default, secret and integer getters all end in the same cache lookup, which loads the
 * table when the cache is empty. A direct write changes the table alone; the default and secret
 * getters write through a helper that updates the cache as well. Failures are logged and turned
 * into an empty text, a -1, an error code or no proxy, with values of secret keys masked in the
 * log texts.
 */
#include "Commun/u_wszyl_general_services.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "Commun/config_keys.h"
#include "Commun/u_zyl_const_log.h"
#include "platform/data_protection.h"
#include "platform/db.h"
#include "platform/secrets.h"
#include "platform/sysutils.h"

namespace tarnivo {

namespace {

// ASCII case-folded hash and equality, so lookups need no folded copy of the key.
struct TFoldedHash {
  using is_transparent = void;
  // An FNV-1a hash over bytes folded to upper case, so "proxy" and "PROXY" give the same number.
  // It must fold as the equality below does: two keys that compare equal but hash differently
  // would not find each other in the index.
  std::size_t operator()(std::string_view s) const noexcept {
    std::size_t h = 14695981039346656037ull;
    for (unsigned char c : s) {
      if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
      h = (h ^ c) * 1099511628211ull;
    }
    return h;
  }
};
struct TFoldedEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept { return SameText(a, b); }
};

// The key and value lists of equal length, with the index of each key's first entry.
struct TConfigCache {
  std::vector<std::string> keys;
  std::vector<std::string> values;
  std::unordered_map<std::string, std::size_t, TFoldedHash, TFoldedEqual> index;

  void Clear() {
    keys.clear();
    values.clear();
    index.clear();
  }
  // The position is taken before the lists grow, and the key is copied into the index before it is
  // moved away. With "A" then "a", both pairs are kept in the lists but the index still says 0, so
  // the second value is never found.
  void Append(std::string sKey, std::string sValue) {
    index.emplace(sKey, keys.size());  // an earlier entry of the key stays the visible one
    keys.push_back(std::move(sKey));
    values.push_back(std::move(sValue));
  }
  // The pointer leads into the value list and holds only until the next Append or Clear; callers
  // copy the text at once.
  const std::string* Find(std::string_view sKey) const {
    auto it = index.find(sKey);
    return it == index.end() ? nullptr : &values[it->second];
  }
};

// Built on the first call, so code that runs while other files' statics are being initialised
// still finds a constructed cache.
TConfigCache& Cache() {
  static TConfigCache cache;
  return cache;
}

std::string& ConfigDatabase() {
  static std::string sConnection;
  return sConnection;
}

// The flag exists for its initialiser, which writes the log line while the program's statics are
// set up.
const bool kStarted = [] {
  WriteServiceLog("u_wszyl_generalservices Initialization OK", 4096);
  return true;
}();

// Guards names that GetKeyId joins into SQL text, since a table or column name can't be bound as a
// parameter. "T1" passes; "1T", an empty name and "a b" do not.
bool IsPlainIdentifier(std::string_view s) {
  if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
  for (char c : s)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

}  // namespace

namespace {

// An error text that may quote the value (a conversion error does).
std::string ErrorTextForLog(std::string_view sKey, const std::string& sValue, const std::string& sError) {
  // With an empty value there is nothing in the error text to mask.
  if (!IsSecretName(sKey) || sValue.empty()) return sError;
  return StringReplace(sError, sValue, std::string(kMaskedSecret));
}

}  // namespace

std::string ConfigValueForLog(std::string_view sKey, const std::string& sValue) {
  return IsSecretName(sKey) ? std::string(kMaskedSecret) : sValue;
}

std::string SetConfigDatabase(std::string sConnection) {
  // Emptied so that settings of the former database can't answer for the new one.
  ClearConfigValues();
  return std::exchange(ConfigDatabase(), std::move(sConnection));
}

void FillConfigValues() {
  TConfigCache& cache = Cache();
  cache.Clear();
  // An error is logged, not raised. If no row had been added yet, the cache stays empty and the
  // next lookup tries the table again.
  try {
    TDbQuery q(ConfigDatabase(), "SELECT * FROM TBCONFIG");
    q.Open();
    for (; !q.Eof(); q.Next())
      cache.Append(Trim(q.FieldByName("CFGKEY").AsString()), Trim(q.FieldByName("CFGVALUE").AsString()));
  } catch (const std::exception& e) {
    WriteEventLog(nullptr, tlError, 0, std::string("FillConfigValues ") + e.what());
  }
}

void ClearConfigValues() { Cache().Clear(); }

std::string GetZYLConfigValueFromMemory(std::string_view sKey) {
  try {
    // An empty key list doubles as the "not loaded" mark, so a table without rows is queried again
    // at each lookup.
    if (Cache().keys.empty()) FillConfigValues();
    const std::string* pValue = Cache().Find(sKey);
    return pValue ? *pValue : std::string();
  } catch (const std::exception& e) {
    WriteServiceLog(fmt::format("GetZYLConfigValueFromMemory, Key= {}/{}", sKey, e.what()), 4096);
    return {};
  }
}

std::string GetZYLConfigValue(std::string_view sKey) { return GetZYLConfigValueFromMemory(sKey); }

namespace {

// Stores the value in the table and, once it is there, in the cache, so that it is not written
// again on every call.
void StoreAndRemember(std::string_view sKey, const std::string& sStored) {
  // The write has already logged its own failure. Leaving the cache alone keeps the key missing
  // there, so the next call tries to store it again.
  if (SetZYLConfigValue(std::string(sKey), sStored) != 0) return;
  TConfigCache& cache = Cache();
  auto it = cache.index.find(sKey);
  // Changes the first entry of the key, the one that lookups see, rather than adding a hidden
  // duplicate.
  if (it != cache.index.end())
    cache.values[it->second] = sStored;
  else
    cache.Append(Trim(sKey), sStored);
}

}  // namespace

std::string GetZYLConfigValueDef(std::string_view sKey, const std::string& sDefault) {
  std::string sValue = GetZYLConfigValue(sKey);
  // A row whose value is empty counts as missing here, so the default is written over it.
  if (!sValue.empty()) return sValue;
  StoreAndRemember(sKey, Trim(sDefault));
  return sDefault;
}

std::string GetZYLConfigSecret(std::string_view sKey, const std::string& sDefault) {
  std::string sValue = GetZYLConfigValue(sKey);
  if (sValue.empty()) sValue = Trim(sDefault);
  // Leaves before anything is protected, so a missing key without a default creates no row.
  if (sValue.empty()) return sValue;
  try {
    if (IsProtectedText(sValue)) return UnprotectText(sValue);
    // In clear (written by hand, or the default): protected from this first reading on.
    StoreAndRemember(sKey, ProtectText(sValue));
  } catch (const EDataProtectionError& e) {
    // Another user's key or a damaged key file: said, never the value.
    WriteEventLog(nullptr, tlError, 0, fmt::format("GetZYLConfigSecret Key={} {}", sKey, e.what()));
    // The form of the value tells which step failed. A protected one could not be decrypted, and
    // empty is returned rather than its stored form; a clear one could not be protected, and is
    // still returned for use.
    if (IsProtectedText(sValue)) return {};
  }
  return sValue;
}

std::int32_t GetZYLConfigValueAsInteger(std::string_view sKey) {
  const std::string sValue = GetZYLConfigValue(sKey);
  if (sValue.empty()) return -1;
  try {
    return StrToInt(sValue);
  } catch (const std::exception& e) {
    WriteEventLog(nullptr, tlError, -1,
                  fmt::format("Error GetZYLConfigValueAsInteger Key={} Value={}/{}", sKey,
                              ConfigValueForLog(sKey, sValue), ErrorTextForLog(sKey, sValue, e.what())));
    return -1;
  }
}

// Tests the number, not the cause: empty, malformed and a stored "-1" all end as iMissing.
std::int32_t GetZYLConfigValueAsIntegerOr(std::string_view sKey, std::int32_t iMissing) {
  const std::int32_t v = GetZYLConfigValueAsInteger(sKey);
  return v == -1 ? iMissing : v;
}

TWriteResult WriteZYLConfigValue(const std::string& sKey, const std::string& sValue) {
  // Keys compare as the cache compares them: trimmed, without regard to case (CFGKEY is NOCASE).
  static constexpr const char* kWhere = " WHERE TRIM(CFGKEY) = TRIM(:key) COLLATE NOCASE";
  try {
    TDbQuery q(ConfigDatabase(), std::string("SELECT CFGVALUE FROM TBCONFIG") + kWhere);
    bool bExists = false;
    // A lookup that fails counts as "no row": the insert is then tried, and its own error is the
    // one logged and returned.
    try {
      q.SetParam("key", sKey);
      q.Open();
      bExists = !q.Eof();
    } catch (const std::exception&) {
      bExists = false;
    }
    q.Close();
    // Both statements use the parameters key and value, so the lines below serve either. The
    // update reaches all rows whose trimmed key matches, duplicates included.
    q.SetSQL(bExists ? std::string("UPDATE TBCONFIG SET CFGVALUE=:value") + kWhere
                     : "INSERT INTO TBCONFIG(CFGKEY, CFGVALUE) VALUES (:key, :value)");
    q.SetParam("key", sKey);
    q.SetParam("value", sValue);
    q.ExecSQL();
    return {};
  } catch (const std::exception& e) {
    WriteEventLog(nullptr, tlError, 11,
                  "Error SetZYLConfigValue Key=" + sKey + " Value=" + ConfigValueForLog(sKey, sValue) +
                      " Erreur=" + ErrorTextForLog(sKey, sValue, e.what()));
    return TWriteResult::Failed(e);
  }
}

std::uint8_t SetZYLConfigValue(const std::string& sKey, const std::string& sValue) {
  // The write's result converts to true on success; 11 is also the code its error is logged under.
  return WriteZYLConfigValue(sKey, sValue) ? 0 : 11;
}

std::int32_t GetKeyId(const std::string& sTable, const std::string& sIdField, const std::string& sKeyField,
                      TDbQuery* query, const TDbValue& value, const std::string& sDb) {
  // Checked outside the try block, so a bad name raises to the caller instead of becoming -1.
  for (const std::string* sName : {&sTable, &sIdField, &sKeyField})
    if (!IsPlainIdentifier(*sName)) throw Exception("GetKeyId: '" + *sName + "' is not a plain table or column name");
  const std::string sSQL = "SELECT " + sIdField + " FROM " + sTable + " WHERE " + sKeyField + "=:search";
  try {
    // Filled only when the caller gave no query; q then refers to it, and it is destroyed on
    // leaving the block.
    std::optional<TDbQuery> own;
    TDbQuery& q = query ? *query : own.emplace(sDb);
    q.Close();
    q.SetSQL(sSQL);
    q.SetParamValue("search", value);
    q.Open();
    const std::int32_t iResult = q.Eof() ? 0 : q.FieldByName(sIdField).AsInteger();
    q.Close();
    return iResult;
  } catch (const std::exception& e) {
    // A query of the caller's is closed on failure too, so it comes back closed either way.
    if (query) query->Close();
    WriteEventLog(nullptr, tlError, 0, std::string("GetKeyId error result=-1/") + e.what());
    return -1;
  }
}

// The proxy is used only for "1" after trimming; "true" or "01" gives none, as does an exception.
// A password that can't be decrypted comes back empty, and the proxy is still returned with its
// address and user.
OptionalHttpProxy GetHTTPRIOViaProxy() {
  try {
    if (Trim(GetZYLConfigValue(kProxyActiveSetting)) != "1") return std::nullopt;
    HttpProxy proxy;
    proxy.sAddress = Trim(GetZYLConfigValue(kProxySetting));
    proxy.sUser = Trim(GetZYLConfigValue(kProxyUserSetting));
    proxy.sPassword = Trim(GetZYLConfigSecret(kProxyPasswordSetting));
    return proxy;
  } catch (const std::exception& e) {
    WriteEventLog(nullptr, tlError, 0, std::string("GetHTTPRIOViaProxy error ") + e.what());
    return std::nullopt;
  }
}

}  // namespace tarnivo
