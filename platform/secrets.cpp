/*
 * Decides from a setting's name alone whether its value is a secret, by looking for known words in
 * a folded copy.
 */
#include "platform/secrets.h"

#include <string>

namespace tarnivo {

bool IsSecretName(std::string_view sName) {
  static constexpr std::string_view kWords[] = {"PASSWORD", "PASSWD",     "PWD",        "APIKEY",    "TOKEN",
                                                "SECRET",   "CREDENTIAL", "PRIVATEKEY", "ACCESSKEY", "AUTHKEY"};
  std::string folded;
  folded.reserve(sName.size());
  for (char c : sName) {
    if (c == '_' || c == '-' || c == '.' || c == ':' || c == ' ') continue;
    folded.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  // A word counts anywhere in the name: "my_api-key2" folds to "MYAPIKEY2" and matches APIKEY.
  for (std::string_view word : kWords)
    if (folded.find(word) != std::string::npos) return true;
  return false;
}

}  // namespace tarnivo
