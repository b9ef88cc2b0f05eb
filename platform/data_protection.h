#pragma once
// Per-user protection of a secret kept in a settings file, in place of the platform's data
// protection: AES-256-GCM under a random key of the user's own, kept in a key file of mode 0600
// in the user's settings folder (RegistryFolder(), "protection.key"). A protected value is
// printable: "enc1:" followed by base64 of nonce, cipher text and tag. A value without that mark
// is a clear value written before protection existed; it reads as itself.
#include <string>
#include <string_view>

#include "platform/sysutils.h"

namespace tarnivo {

class EDataProtectionError : public Exception {
public:
  using Exception::Exception;
};
// The key file is there but cannot be read (its rights, a damaged file): no value can be
// protected or read until it is mended. The message names the file and says what to do.
class EKeyFileUnreadable : public EDataProtectionError {
public:
  using EDataProtectionError::EDataProtectionError;
};

inline constexpr std::string_view kProtectedTextMark = "enc1:";

// The key file of the running user.
std::string DataProtectionKeyFile();

// Protects sClear under the user's key, creating the key file (mode 0600, its folder 0700) on
// first use. Raises EDataProtectionError when the key can't be made or read (EKeyFileUnreadable
// for a key file that is there but unreadable). A caller that writes several things protects
// first, so that a failure leaves nothing half written.
std::string ProtectText(std::string_view sClear);

bool IsProtectedText(std::string_view sValue);

// The clear text of a value: a protected value is decrypted and checked, any other value comes
// back as it stands. Raises EDataProtectionError for a protected value that does not decrypt
// (another user's key, a damaged value; EKeyFileUnreadable when the key file is unreadable); the
// message never holds the value.
std::string UnprotectText(std::string_view sValue);

}  // namespace tarnivo
