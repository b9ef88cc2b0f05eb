/*
 * Supplies the member descriptions behind the record classes, puts them into a registry the caller
 * owns, and describes a small service for the call tests. The macros tie each member to its wire
 * form; RegisterTestRecords then files the resulting type infos under kTestNs.
 */
#include "soap_test_records.h"

namespace tarnivo::test {

// The names carry no enumerator, so only their order links them to clRed, clGreen and clBlue; a
// change to one list needs the same change in the other.
TARNIVO_ENUM_TYPE(TColour, "Red", "Green", "Blue")

TARNIVO_REMOTABLE_TYPE(TPoint, TARNIVO_MEMBER(TPoint, dX), TARNIVO_MEMBER(TPoint, dY))
TARNIVO_REMOTABLE_DERIVED_TYPE(TLabelledPoint, TPoint, TARNIVO_MEMBER(TLabelledPoint, sLabel))
TARNIVO_REMOTABLE_TYPE(TStranger, TARNIVO_MEMBER(TStranger, dX))
TARNIVO_REMOTABLE_TYPE(TShape, TARNIVO_MEMBER(TShape, iId), TARNIVO_MEMBER(TShape, iBig),
                       TARNIVO_MEMBER(TShape, bClosed), TARNIVO_MEMBER(TShape, colour), TARNIVO_MEMBER(TShape, sName),
                       TARNIVO_MEMBER(TShape, type_).XmlName("type"), TARNIVO_MEMBER(TShape, iOptional),
                       TARNIVO_MEMBER(TShape, centre), TARNIVO_MEMBER(TShape, points).Items("Pt"),
                       TARNIVO_MEMBER(TShape, tags).Items("string"), TARNIVO_MEMBER(TShape, ids).Items("int"))
TARNIVO_REMOTABLE_TYPE(TNode, TARNIVO_MEMBER(TNode, child))
TARNIVO_REMOTABLE_TYPE(TShapeAnswer, TARNIVO_MEMBER(TShapeAnswer, iErrorCode), TARNIVO_MEMBER(TShapeAnswer, sError),
                       TARNIVO_MEMBER(TShapeAnswer, shapes).Items("TShape"))

void RegisterTestRecords(TRemotableTypeRegistry& registry) {
  registry.RegisterClass(TPoint::TypeInfo(), kTestNs);
  registry.RegisterClass(TLabelledPoint::TypeInfo(), kTestNs);
  registry.RegisterClass(TStranger::TypeInfo(), kTestNs);
  registry.RegisterClass(TShape::TypeInfo(), kTestNs);
  registry.RegisterClass(TNode::TypeInfo(), kTestNs);
  registry.RegisterClass(TShapeAnswer::TypeInfo(), kTestNs);
  // The TColour value only selects the overload of EnumTypeInfo.
  registry.RegisterEnum(EnumTypeInfo(TColour{}), kTestNs);
}

const TSoapInterfaceInfo& TestInterface() {
  // Built once, on the first call; callers share the same object by reference.
  static const TSoapInterfaceInfo info = [] {
    TSoapInterfaceInfo i;
    i.sName = "ShapesSoap";
    i.sNamespace = kTestNs;
    // For GetShapes this gives the result name GetShapesResult, and an action formed by appending
    // the name directly, as kTestNs already ends in a slash.
    for (const char* op : {"GetShapes", "Nest", "ListPoints"})
      i.operations.push_back({op, kTestNs + op, std::string(op) + "Result", true});
    i.operations.push_back({"Ping", kTestNs + "Ping", "", true});
    i.operations.push_back({"IsAlive", kTestNs + "IsAlive", "IsAliveResult", false});
    return i;
  }();
  return info;
}

}  // namespace tarnivo::test
