#pragma once
// The coordinate dialog "Saisie de coordonnées géographiques": a position typed in WGS84
// degrees, in "Lambert I" or in "Lambert IIe" metres, converted when the type changes.
#include <string>

#include "dialogs/editor_fields.h"

namespace tarnivo {

enum TCoordType { ctWGS84 = 0, ctLambertI = 1, ctLambertIIe = 2 };

class TEditCoordPresenter {
public:
  TEditCoordPresenter();

  // The edits in WGS84 with five decimals and "."; the result preset with the two values. The
  // type argument is not used: every caller gives WGS84.
  void SetInitialValues(int iType, double dLati, double dLongi);
  // cbTypeChange: the captions of the new type, the two values converted from the old one.
  void cbTypeChange(int iNewType);
  // The key filter of both edits: true when the key may be typed in the current type.
  bool AcceptsKey(char c) const;
  // "Valider": the two values read into the result. A value that can't be read or lies outside
  // the earth's range shows its error box and keeps the window open.
  TDialogAnswer btValidClick();

  // Controls.
  int cbType = ctWGS84;
  std::string ed1, ed2;
  std::string lab1, lab2;
  int oldType = ctWGS84;
  // The validated position, in degrees.
  double dlatiValidated = 0;
  double dlongiValidated = 0;

private:
  // The edits read in a type and turned into degrees (an unreadable value counts 0).
  void ReadDegrees(int iType, double& dLati, double& dLongi) const;
  void WriteDegrees(int iType, double dLati, double dLongi);
  void SetCaptions();
};

// The conversions of the two Lambert types, in whole metres.
void LambertToWGS84(int iType, int iX, int iY, double& dLati, double& dLongi);
void WGS84ToLambert(int iType, double dLati, double dLongi, int& iX, int& iY);

}  // namespace tarnivo
