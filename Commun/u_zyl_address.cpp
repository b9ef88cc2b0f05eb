#include "Commun/u_zyl_address.h"

namespace tarnivo {

TARNIVO_REMOTABLE_TYPE(TZYLAddressData, TARNIVO_MEMBER(TZYLAddressData, iId), TARNIVO_MEMBER(TZYLAddressData, sAddress1),
                       TARNIVO_MEMBER(TZYLAddressData, sAddress2), TARNIVO_MEMBER(TZYLAddressData, sAddress3),
                       TARNIVO_MEMBER(TZYLAddressData, sZipCode), TARNIVO_MEMBER(TZYLAddressData, sLocality),
                       TARNIVO_MEMBER(TZYLAddressData, sCountry), TARNIVO_MEMBER(TZYLAddressData, sStatus),
                       TARNIVO_MEMBER(TZYLAddressData, dLati), TARNIVO_MEMBER(TZYLAddressData, dLongi),
                       TARNIVO_MEMBER(TZYLAddressData, iQualityGeo), TARNIVO_MEMBER(TZYLAddressData, Tag))

void TZYLAddressData::Assign(const TZYLAddressData* value) {
  if (!value) return;
  iId = value->iId;
  Tag = value->Tag;
  sAddress1 = value->sAddress1;
  sAddress2 = value->sAddress2;
  sAddress3 = value->sAddress3;
  sZipCode = value->sZipCode;
  sLocality = value->sLocality;
  sCountry = value->sCountry;
  dLati = value->dLati;
  dLongi = value->dLongi;
  if (iId == -1 && !IsGeocoded()) iId = 0;
  iQualityGeo = value->iQualityGeo;
  sStatus = value->sStatus;
}

bool TZYLAddressData::IsGeocoded() const {
  if (dLati == 0 && dLongi == 0) return false;
  return dLati >= -90 && dLati <= 90 && dLongi >= -180 && dLongi <= 180;
}

}  // namespace tarnivo
