// Wrappers of wrappers: one inner wrapper per item.
#include "services/XRoute_wrappers.h"

namespace tarnivo::XRoute {

// Serves three tables of different widths: the trailing `...` swallows the columns after Item. For
// Route it defines the list Array_Of_ArrayOfRoute and the class ArrayOfArrayOfRoute, whose member
// is ArrayOfRoute. The static is built once, on first call; the lambda puts off fetching the inner
// wrapper's type info until it is called.
#define TARNIVO_XROUTE_DEFINE_NESTED_WRAPPER(Item, ...)                                                    \
  const TArrayTypeInfo& Array_Of_ArrayOf##Item() {                                                         \
    static const TArrayTypeInfo info{"Array_Of_ArrayOf" #Item, [] { return &ArrayOf##Item::TypeInfo(); }}; \
    return info;                                                                                           \
  }                                                                                                        \
  TARNIVO_XROUTE_WRAPPER_TYPE(ArrayOfArrayOf##Item, ArrayOf##Item, "ArrayOf" #Item, Array_Of_ArrayOf##Item)
TARNIVO_XROUTE_RECORD_ITEMS(TARNIVO_XROUTE_DEFINE_NESTED_WRAPPER)
TARNIVO_XROUTE_ENUMS(TARNIVO_XROUTE_DEFINE_NESTED_WRAPPER)
TARNIVO_XROUTE_SIMPLE_ITEMS(TARNIVO_XROUTE_DEFINE_NESTED_WRAPPER)
#undef TARNIVO_XROUTE_DEFINE_NESTED_WRAPPER

const TArrayTypeInfo& Array_Of_base64Binary() {
  // Written by hand because ArrayOfByte is only a member name, not a class with a TypeInfo() to
  // point at; the scalar kind describes the items instead.
  static const TArrayTypeInfo info{"Array_Of_base64Binary", nullptr, TScalarKind::skBytes};
  return info;
}
TARNIVO_XROUTE_WRAPPER_TYPE(ArrayOfArrayOfByte, ArrayOfByte, "ArrayOfByte", Array_Of_base64Binary)

// Each in the namespace of the wrapper it holds; the byte strings' plain list in XML Schema.
void RegisterNestedWrappers(TRemotableTypeRegistry& registry) {
// Pastes the table's label onto kNs: (Route, XRoute) registers under kNsXRoute, (BoundingBox,
// Common) under kNsCommon.
#define TARNIVO_XROUTE_REGISTER_NESTED_WRAPPER(Item, Ns, ...)        \
  registry.RegisterClass(ArrayOfArrayOf##Item::TypeInfo(), kNs##Ns); \
  registry.RegisterArray(Array_Of_ArrayOf##Item(), kNs##Ns);
// The second column of the simple table is a member name, not a label; passed on, Boolean would
// yield the undeclared kNsBoolean_.
#define TARNIVO_XROUTE_REGISTER_SIMPLE_NESTED_WRAPPER(Item, ...) \
  TARNIVO_XROUTE_REGISTER_NESTED_WRAPPER(Item, WrapperTypes)
  TARNIVO_XROUTE_RECORD_ITEMS(TARNIVO_XROUTE_REGISTER_NESTED_WRAPPER)
  TARNIVO_XROUTE_ENUMS(TARNIVO_XROUTE_REGISTER_NESTED_WRAPPER)
  TARNIVO_XROUTE_SIMPLE_ITEMS(TARNIVO_XROUTE_REGISTER_SIMPLE_NESTED_WRAPPER)
#undef TARNIVO_XROUTE_REGISTER_NESTED_WRAPPER
#undef TARNIVO_XROUTE_REGISTER_SIMPLE_NESTED_WRAPPER
  registry.RegisterClass(ArrayOfArrayOfByte::TypeInfo(), kNsWrapperTypes);
  registry.RegisterArray(Array_Of_base64Binary(), kNsXmlSchema);
}

}  // namespace tarnivo::XRoute
