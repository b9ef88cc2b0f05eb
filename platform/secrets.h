#pragma once
// The one rule that tells whether a name (a setting, a connection-string item, a parameter)
// holds a secret, so that every log and trace masks the same values.
#include <string_view>

namespace tarnivo {

// What a log shows in place of a secret.
inline constexpr std::string_view kMaskedSecret = "****";

// True when the name, read without regard to ASCII case and with "_", "-", ".", ":" and spaces
// left out, contains PASSWORD, PASSWD, PWD, APIKEY, TOKEN, SECRET, CREDENTIAL, PRIVATEKEY,
// ACCESSKEY or AUTHKEY ("WEBFLEET_APIKEY", "PROXY_PASSWORD", "ACCSMTPPWD", "Jet OLEDB:Database
// Password").
bool IsSecretName(std::string_view sName);

}  // namespace tarnivo
