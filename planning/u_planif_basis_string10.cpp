/*
 * Cuts the given text with Utf8Left before it is stored.
 */
#include "planning/u_planif_basis_string10.h"

#include "platform/sysutils.h"

namespace tarnivo {

TString10::TString10(std::string_view s) : s_(Utf8Left(s, kMaxLength)) {}

}  // namespace tarnivo
