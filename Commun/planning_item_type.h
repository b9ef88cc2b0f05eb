#pragma once
// Kinds of planning item of the server and their labels.
#include <array>
#include <cstdint>
#include <string_view>

namespace tarnivo {

struct TEnumInfo;

// Kind of a planning item, stored as 0..19.
enum TZYLPlanningItemType : std::int32_t {
  pitNone,
  pitStep,
  pitNightBreak,
  pitDayBreak,
  pitDriving,
  pitWaiting,
  pitOnHolidays,
  pitIll,
  pitClosed,
  pitFerie,
  pitOther,
  pitHome,
  pitOutSideNightBreak,
  pitAmplitude,
  pitBackHome,
  pitSimulation,
  pitRTT,
  pitEquipmentCheck,
  pitEquipmentFailure,
  pitEquipmentOther,
};
const TEnumInfo& EnumTypeInfo(TZYLPlanningItemType);  // wire names "pitNone".."pitEquipmentOther"

// Labels of the first sixteen planning item types, in enumeration order.
inline constexpr std::array<std::string_view, 16> PlanningItemTypeLabels = {
    "Indéfini",        "RDV",        "Nuitée", "Pause déjeuner",        "Déplacement", "Attente",    "Congés",
    "Congés maladie",  "Fermeture",  "Férié",  "Autre indisponibilité", "Au domicile", "Délogement", "Amplitude",
    "Retour au dépôt", "Simulation",
};

}  // namespace tarnivo
