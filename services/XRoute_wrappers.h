#pragma once
// The member tables of the routing binding's list wrappers, shared by the files that define them.
#include <memory>
#include <string_view>
#include <type_traits>

#include "services/XRoute.h"

namespace tarnivo::XRoute {

// The member of a wrapper: optional, unbounded, one element per item named after the member.
template <auto P>
TMemberInfo WrappedMember(std::string_view sName, std::string_view sXmlName) {
  using C = typename soap_detail::MemberPointer<decltype(P)>::Class;
  TMemberInfo m;
  m.sName = sName;
  m.sXmlName = sXmlName;
  m.sItemName = sXmlName;
  m.bOptional = true;
  m.bUnbounded = true;
  m.pfIsPresent = [](const TRemotable& r) { return (static_cast<const C&>(r).*P).IsSpecified(); };
  m.pfCount = [](const TRemotable& r) { return (static_cast<const C&>(r).*P).Len(); };
  m.pfMarkSpecified = [](TRemotable& r) { (static_cast<C&>(r).*P).MarkSpecified(); };
  if constexpr (requires { (static_cast<const C*>(nullptr)->*P).Get(0)->GetTypeInfo(); }) {
    using T = std::remove_pointer_t<decltype((static_cast<const C*>(nullptr)->*P).Get(0))>;
    m.eShape = TMemberShape::msArray;
    m.pfType = []() { return &T::TypeInfo(); };
    m.pfGetItem = [](const TRemotable& r, std::size_t i) -> const TRemotable* {
      return (static_cast<const C&>(r).*P).Get(i);
    };
    // The codec builds the declared item type or one derived from it.
    m.pfAddItem = [](TRemotable& r, std::unique_ptr<TRemotable> v) {
      (static_cast<C&>(r).*P).Add(std::unique_ptr<T>(static_cast<T*>(v.release())));
    };
  } else {
    using V = std::decay_t<decltype((static_cast<const C*>(nullptr)->*P).Get(0))>;
    m.eShape = TMemberShape::msValues;
    m.eScalar = soap_detail::ScalarKindOf<V>();
    m.pfEnum = []() { return soap_detail::EnumOf<V>(); };
    m.pfGetItemText = [](const TRemotable& r, std::size_t i) {
      return soap_detail::ToText<V>((static_cast<const C&>(r).*P).Get(i));
    };
    m.pfAddItemText = [](TRemotable& r, std::string_view s) {
      (static_cast<C&>(r).*P).Add(soap_detail::FromText<V>(s));
    };
  }
  return m;
}

// The wrapper's table: its one member, holding the plain list L.
#define TARNIVO_XROUTE_WRAPPER_TYPE(C, m, sXml, L) \
  TARNIVO_REMOTABLE_TYPE(C, WrappedMember<&C::m>(#m, sXml).ArrayType([] { return &L(); }))

// Registration of the wrappers and their plain lists (two files, so that they build in parallel).
void RegisterWrappers(TRemotableTypeRegistry& registry);
void RegisterNestedWrappers(TRemotableTypeRegistry& registry);

}  // namespace tarnivo::XRoute
