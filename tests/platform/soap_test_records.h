#pragma once
// Small records covering every member shape, for the codec and call tests.
#include "platform/soap/soap.h"

namespace tarnivo::test {

inline const std::string kTestNs = "http://example.test/shapes/";
inline const std::string kOtherNs = "http://example.test/other/";

enum class TColour { clRed, clGreen, clBlue };
const TEnumInfo& EnumTypeInfo(TColour);

class TPoint : public TRemotable {
  TARNIVO_REMOTABLE(TPoint)
public:
  double dX = 0;
  double dY = 0;
};

class TLabelledPoint : public TPoint {
  TARNIVO_REMOTABLE(TLabelledPoint)
public:
  TSpecified<std::string> sLabel;
};

// Registered, but not derived from TPoint.
class TStranger : public TRemotable {
  TARNIVO_REMOTABLE(TStranger)
public:
  double dX = 0;
};

class TShape : public TRemotable {
  TARNIVO_REMOTABLE(TShape)
public:
  std::int32_t iId = 0;
  std::int64_t iBig = 0;
  bool bClosed = false;
  TColour colour = TColour::clRed;
  TSpecified<std::string> sName;
  TSpecified<std::string> type_;  // "type" on the wire
  TSpecified<std::int32_t> iOptional;
  TSpecifiedObject<TPoint> centre;
  TSpecifiedArray<TPoint> points;  // items "Pt"
  TSpecifiedValues<std::string> tags;
  TSpecifiedValues<std::int32_t> ids;
};

// Nests itself: a decoder must bound its depth.
class TNode : public TRemotable {
  TARNIVO_REMOTABLE(TNode)
public:
  TSpecifiedObject<TNode> child;
};

class TShapeAnswer : public TRemotable {
  TARNIVO_REMOTABLE(TShapeAnswer)
public:
  std::int32_t iErrorCode = 0;
  TSpecified<std::string> sError;
  TSpecifiedArray<TShape> shapes;
};

void RegisterTestRecords(TRemotableTypeRegistry& registry);
const TSoapInterfaceInfo& TestInterface();

}  // namespace tarnivo::test
