/*
 * Turns the routing binding's item lists into code twice: first into a wrapper type and a
 * plain-list description for each item, then into the registry calls that enter both.
 * RegisterWrappers has to stand after the definitions, because it asks the wrappers for their
 * TypeInfo and calls the list functions. The macros handed to the item lists are undefined after
 * use, so their names stay free for the next expansion.
 */
#include "services/XRoute_wrappers.h"

namespace tarnivo::XRoute {

// The description is a function-local static, built on the first call, so the reference handed out
// stays valid. The item's type sits behind a lambda and is fetched only when asked for.
#define TARNIVO_XROUTE_DEFINE_RECORD_WRAPPER(Item, Ns)                                     \
  const TArrayTypeInfo& Array_Of_##Item() {                                                \
    static const TArrayTypeInfo info{"Array_Of_" #Item, [] { return &Item::TypeInfo(); }}; \
    return info;                                                                           \
  }                                                                                        \
  TARNIVO_XROUTE_WRAPPER_TYPE(ArrayOf##Item, Item, #Item, Array_Of_##Item)
// A null item getter and the kind skEnum stand where a record list names its item's type.
#define TARNIVO_XROUTE_DEFINE_ENUM_WRAPPER(Item, Ns, ...)                              \
  const TArrayTypeInfo& Array_Of_##Item() {                                            \
    static const TArrayTypeInfo info{"Array_Of_" #Item, nullptr, TScalarKind::skEnum}; \
    return info;                                                                       \
  }                                                                                    \
  TARNIVO_XROUTE_WRAPPER_TYPE(ArrayOf##Item, Item, #Item, Array_Of_##Item)
// The list function is named after Xsd but the wrapper after Item, so two items sharing one Xsd
// would define the same function twice and fail to compile.
#define TARNIVO_XROUTE_DEFINE_SIMPLE_WRAPPER(Item, Member, V, Xsd)                               \
  const TArrayTypeInfo& Array_Of_##Xsd() {                                                       \
    static const TArrayTypeInfo info{"Array_Of_" #Xsd, nullptr, soap_detail::ScalarKindOf<V>()}; \
    return info;                                                                                 \
  }                                                                                              \
  TARNIVO_XROUTE_WRAPPER_TYPE(ArrayOf##Item, Member, #Item, Array_Of_##Xsd)
TARNIVO_XROUTE_RECORD_ITEMS(TARNIVO_XROUTE_DEFINE_RECORD_WRAPPER)
TARNIVO_XROUTE_FLAT_RECORD_ITEMS(TARNIVO_XROUTE_DEFINE_RECORD_WRAPPER)
TARNIVO_XROUTE_ENUMS(TARNIVO_XROUTE_DEFINE_ENUM_WRAPPER)
TARNIVO_XROUTE_SIMPLE_ITEMS(TARNIVO_XROUTE_DEFINE_SIMPLE_WRAPPER)
#undef TARNIVO_XROUTE_DEFINE_RECORD_WRAPPER
#undef TARNIVO_XROUTE_DEFINE_ENUM_WRAPPER
#undef TARNIVO_XROUTE_DEFINE_SIMPLE_WRAPPER

// Wrappers beside their items; plain lists of records and enumerations beside their items, those
// of simple values in XML Schema.
void RegisterWrappers(TRemotableTypeRegistry& registry) {
// Ns is pasted onto kNs, so a new namespace word in the item lists needs a constant of that name.
#define TARNIVO_XROUTE_REGISTER_WRAPPER(Item, Ns, ...)        \
  registry.RegisterClass(ArrayOf##Item::TypeInfo(), kNs##Ns); \
  registry.RegisterArray(Array_Of_##Item(), kNs##Ns);
#define TARNIVO_XROUTE_REGISTER_SIMPLE_WRAPPER(Item, Member, V, Xsd)  \
  registry.RegisterClass(ArrayOf##Item::TypeInfo(), kNsWrapperTypes); \
  registry.RegisterArray(Array_Of_##Xsd(), kNsXmlSchema);
  TARNIVO_XROUTE_RECORD_ITEMS(TARNIVO_XROUTE_REGISTER_WRAPPER)
  TARNIVO_XROUTE_FLAT_RECORD_ITEMS(TARNIVO_XROUTE_REGISTER_WRAPPER)
  TARNIVO_XROUTE_ENUMS(TARNIVO_XROUTE_REGISTER_WRAPPER)
  TARNIVO_XROUTE_SIMPLE_ITEMS(TARNIVO_XROUTE_REGISTER_SIMPLE_WRAPPER)
#undef TARNIVO_XROUTE_REGISTER_WRAPPER
#undef TARNIVO_XROUTE_REGISTER_SIMPLE_WRAPPER
}

}  // namespace tarnivo::XRoute
