#pragma once
// The option text of a planification run, "name=value" items joined by "_", and the settings
// of the date-begin planner read from it.
#include <string>
#include <vector>

namespace tarnivo {

class TPlanifOption {
public:
  TPlanifOption() = default;
  virtual ~TPlanifOption() = default;
  TPlanifOption(const TPlanifOption&) = delete;
  TPlanifOption& operator=(const TPlanifOption&) = delete;

  // Sets the object up; each class's constructor runs its own.
  virtual void Init() {}
  // Both lists emptied, then the items of sParam added.
  virtual void SetParamString(const std::string& sParam);
  // The value of the first item of exactly that name (letter case counts); empty when none.
  std::string GetParamValue(const std::string& sParam) const;

protected:
  // Appends each item of the text cut at every "_": name and value trimmed, the value ending at
  // a second "="; items without "=" are skipped.
  void AddParamString(const std::string& sText);

  std::vector<std::string> FslParams;
  std::vector<std::string> FslValues;  // FslValues[i] is the value of FslParams[i]
};

// The date-begin planner's costs and tolerances.
class TPlanifDateBeginOption : public TPlanifOption {
public:
  static constexpr const char* kDefaultText =
      "CostFirstAssignment=50_CostKm=1_CostNbVisites=0_CostMinRetard=1_CostMinAvance=0_AverageSpeed=35_"
      "NbMinutesDelayAllowedBefore=20_NbMinutesDelayAllowedAfter=20";

  TPlanifDateBeginOption();

  // The lists and the properties take the default text.
  void Init() override;
  // A blank text changes nothing. Otherwise the lists hold the text's items and each property
  // takes the integer value of its name; a value that is no integer gives 0, a name the text
  // leaves out keeps the default text's value.
  void SetParamString(const std::string& sParam) override;

  int CostFirstAssignment() const { return FCostFirstAssignment; }
  int CostKm() const { return FCostKm; }
  int CostNbVisites() const { return FCostNbVisites; }
  int CostMinRetard() const { return FCostMinRetard; }
  int CostMinAvance() const { return FCostMinAvance; }
  int AverageSpeed() const { return FAverageSpeed; }
  int NbMinutesDelayAllowedBefore() const { return FNbMinutesDelayAllowedBefore; }
  int NbMinutesDelayAllowedAfter() const { return FNbMinutesDelayAllowedAfter; }

private:
  void ReadProperties();

  int FCostFirstAssignment = 0;
  int FCostKm = 0;
  int FCostNbVisites = 0;
  int FCostMinRetard = 0;
  int FCostMinAvance = 0;
  int FAverageSpeed = 0;
  int FNbMinutesDelayAllowedBefore = 0;
  int FNbMinutesDelayAllowedAfter = 0;
};

}  // namespace tarnivo
