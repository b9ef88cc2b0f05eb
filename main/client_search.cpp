#include "main/client_search.h"

#include "Commun/u_gestion_chaine.h"
#include "platform/sysutils.h"

namespace tarnivo {

std::string NormaliseClientName(std::string_view s) {
  // Accents go first, on both cases, so that the case folding sees plain letters: "É" meets "e".
  return UpperCase(RemoveAccents(Trim(s), true));
}

int FindClientRow(const std::vector<std::string>& names, int iSelected, std::string_view sText) {
  const int iCount = static_cast<int>(names.size());
  const std::string sKey = NormaliseClientName(sText);
  if (iCount == 0 || sKey.empty()) return kSearchNothingToDo;
  int iStart = iSelected < 0 ? 0 : iSelected + 1;
  if (iStart >= iCount) iStart = 0;
  for (int i = iStart; i < iCount; ++i)
    if (names[static_cast<std::size_t>(i)] == sKey) return i;
  for (int i = iStart; i < iCount; ++i)
    if (names[static_cast<std::size_t>(i)].find(sKey) != std::string::npos) return i;
  return kSearchNotFound;
}

}  // namespace tarnivo
