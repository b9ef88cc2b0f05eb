#pragma once
// Remotable records and their member tables.
//
// A record is a class derived from TRemotable (or from another record). Its members are plain
// fields of these storage types:
//   required (always written, 0/false/first value unless set):
//     int8_t, int16_t, int32_t, int64_t, float, double, bool, std::string, TXSDateTime,
//     TByteDynArray, an enum with an EnumTypeInfo overload
//   optional (written only when their "specified" mark is set; setting a value sets it):
//     TSpecified<std::string> (or any scalar above)   a text/value with its mark
//     TSpecifiedObject<T>                             an owned record, T derived from TRemotable
//     TSpecifiedArray<T>                              an owned array of records
//     TSpecifiedValues<V>                             an array of scalars (int32_t, std::string...)
// A record owns everything its members hold; destroying it frees the whole tree.
//
// Declaring a record:
//   // .h
//   class ORL_Coordinates : public TRemotable {
//     TARNIVO_REMOTABLE(ORL_Coordinates)
//   public:
//     double dLatitude = 0;
//     double dLongitude = 0;
//   };
//   // .cpp: one member table, members in wire order
//   TARNIVO_REMOTABLE_TYPE(ORL_Coordinates,
//     TARNIVO_MEMBER(ORL_Coordinates, dLatitude),
//     TARNIVO_MEMBER(ORL_Coordinates, dLongitude))
// Builders on a member entry: .XmlName("type") when the wire name differs from the identifier,
// .Items("ORL_Coordinates") for the item element name of an array, .ArrayType(&Info) for the
// array's own registered type (RPC/encoded writes it as xsi:type / arrayType), .Attribute() for a
// simple member written as an XML attribute (document/literal) instead of a child element.
// TARNIVO_ATTRIBUTED_TYPE / TARNIVO_ATTRIBUTED_DERIVED_TYPE declare a record whose simple members
// are all attributes and whose records and lists are elements.
// A record derived from another record: TARNIVO_REMOTABLE_DERIVED_TYPE(Derived, Base, members...);
// the base's members come first on the wire.
// An enumeration: `enum class E { a, b };` plus `const TEnumInfo& EnumTypeInfo(E);` in the same
// namespace, defined with TARNIVO_ENUM_TYPE(E, "a", "b") (wire names by value, from 0).
//
// Registering: each binding registers its records, arrays and enums once at start, in the
// process-wide registry (platform/soap/registry.h):
//   RemTypeRegistry().RegisterClass(ORL_Coordinates::TypeInfo(), sNamespace, "ORL_Coordinates");
// Codecs never touch member storage directly: they go through the accessor functions of
// TMemberInfo (present?, lexical value, object, items), so every codec (document/literal here,
// RPC/encoded beside it) serves every record from the same tables. A new scalar kind goes into
// TScalarKind and platform/soap/values.cpp only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/soap/values.h"

namespace tarnivo {

struct TRemotableTypeInfo;

class TRemotable {
public:
  virtual ~TRemotable() = default;
  virtual const TRemotableTypeInfo& GetTypeInfo() const = 0;
};

// The "specified" mark shared by every optional member.
class TSpecifiedMark {
public:
  bool IsSpecified() const { return bSpecified_; }

protected:
  bool bSpecified_ = false;
};

// Optional scalar or text: holds a value and its mark.
template <class T>
class TSpecified : public TSpecifiedMark {
public:
  TSpecified() = default;
  const T& Value() const { return value_; }
  void Set(T value) {
    value_ = std::move(value);
    bSpecified_ = true;
  }
  TSpecified& operator=(T value) {
    Set(std::move(value));
    return *this;
  }
  void Clear() {
    value_ = T{};
    bSpecified_ = false;
  }

private:
  T value_{};
};

// Optional owned record. Stored as its base so that codecs can set a derived type.
template <class T>
class TSpecifiedObject : public TSpecifiedMark {
public:
  T* Get() const { return static_cast<T*>(value_.get()); }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return value_ != nullptr; }
  void Set(std::unique_ptr<T> value) {
    value_ = std::move(value);
    bSpecified_ = true;
  }
  TSpecifiedObject& operator=(std::unique_ptr<T> value) {
    Set(std::move(value));
    return *this;
  }
  // Creates the record in place (marking the member) and returns it for filling.
  T& Create() {
    Set(std::make_unique<T>());
    return *Get();
  }
  std::unique_ptr<T> Release() {
    bSpecified_ = false;
    return std::unique_ptr<T>(static_cast<T*>(value_.release()));
  }
  // For codecs: the record as its base type.
  const TRemotable* Base() const { return value_.get(); }
  void SetBase(std::unique_ptr<TRemotable> value) {
    value_ = std::move(value);
    bSpecified_ = true;
  }

private:
  std::unique_ptr<TRemotable> value_;
};

// Optional owned array of records; items may be null (written as nil).
template <class T>
class TSpecifiedArray : public TSpecifiedMark {
public:
  std::size_t Count() const { return items_.size(); }
  T* Item(std::size_t i) const { return static_cast<T*>(items_.at(i).get()); }
  T* operator[](std::size_t i) const { return Item(i); }
  void Add(std::unique_ptr<T> item) {
    items_.push_back(std::move(item));
    bSpecified_ = true;
  }
  T& AddNew() {
    Add(std::make_unique<T>());
    return *Item(Count() - 1);
  }
  void Set(std::vector<std::unique_ptr<T>> items) {
    items_.clear();
    for (auto& item : items) items_.push_back(std::move(item));
    bSpecified_ = true;
  }
  // Frees every element and empties the array; the mark stays as it was.
  void ClearItems() { items_.clear(); }
  void MarkSpecified() { bSpecified_ = true; }
  // For codecs.
  const TRemotable* BaseItem(std::size_t i) const { return items_.at(i).get(); }
  void AddBase(std::unique_ptr<TRemotable> item) {
    items_.push_back(std::move(item));
    bSpecified_ = true;
  }

private:
  std::vector<std::unique_ptr<TRemotable>> items_;
};

// Optional array of scalars or texts.
template <class V>
class TSpecifiedValues : public TSpecifiedMark {
public:
  const std::vector<V>& Values() const { return values_; }
  std::size_t Count() const { return values_.size(); }
  const V& operator[](std::size_t i) const { return values_.at(i); }
  void Set(std::vector<V> values) {
    values_ = std::move(values);
    bSpecified_ = true;
  }
  void Add(V value) {
    values_.push_back(std::move(value));
    bSpecified_ = true;
  }
  void MarkSpecified() { bSpecified_ = true; }

private:
  std::vector<V> values_;
};

enum class TMemberShape { msScalar, msObject, msArray, msValues };

struct TArrayTypeInfo;

// One member of a record's table. The accessors are generated from the member pointer.
struct TMemberInfo {
  std::string sName;     // identifier in the class
  std::string sXmlName;  // element name on the wire
  TMemberShape eShape = TMemberShape::msScalar;
  TScalarKind eScalar = TScalarKind::skText;         // msScalar, msValues
  bool bOptional = false;                            // carries a "specified" mark
  std::string sItemName;                             // msArray, msValues: item element name
  const TRemotableTypeInfo* (*pfType)() = nullptr;   // msObject, msArray: declared record type
  const TEnumInfo* (*pfEnum)() = nullptr;            // skEnum
  const TArrayTypeInfo* (*pfArrayType)() = nullptr;  // msArray, msValues: registered array type, if any
  bool bAttribute = false;                           // msScalar: an XML attribute, not an element
  bool bUnbounded = false;  // msArray, msValues: no list element; each item an element sXmlName in the record

  // Whether the member is to be written (required ones always are).
  bool (*pfIsPresent)(const TRemotable&) = nullptr;
  // msScalar: lexical value; parse sets the value and the mark (throws ESOAPValueError).
  std::string (*pfGetText)(const TRemotable&) = nullptr;
  void (*pfSetText)(TRemotable&, std::string_view) = nullptr;
  // msObject
  const TRemotable* (*pfGetObject)(const TRemotable&) = nullptr;
  void (*pfSetObject)(TRemotable&, std::unique_ptr<TRemotable>) = nullptr;
  // msArray and msValues: item count and marking an array met without items
  std::size_t (*pfCount)(const TRemotable&) = nullptr;
  void (*pfMarkSpecified)(TRemotable&) = nullptr;
  // msArray
  const TRemotable* (*pfGetItem)(const TRemotable&, std::size_t) = nullptr;
  void (*pfAddItem)(TRemotable&, std::unique_ptr<TRemotable>) = nullptr;
  // msValues
  std::string (*pfGetItemText)(const TRemotable&, std::size_t) = nullptr;
  void (*pfAddItemText)(TRemotable&, std::string_view) = nullptr;

  TMemberInfo XmlName(std::string_view s) && {
    sXmlName = s;
    return std::move(*this);
  }
  TMemberInfo Items(std::string_view s) && {
    sItemName = s;
    return std::move(*this);
  }
  TMemberInfo ArrayType(const TArrayTypeInfo* (*pf)()) && {
    pfArrayType = pf;
    return std::move(*this);
  }
  TMemberInfo Attribute() && {
    bAttribute = eShape == TMemberShape::msScalar;
    return std::move(*this);
  }
  const TRemotableTypeInfo* Type() const { return pfType ? pfType() : nullptr; }
  const TEnumInfo* Enum() const { return pfEnum ? pfEnum() : nullptr; }
};

// What a codec knows of a record class.
struct TRemotableTypeInfo {
  std::string sClassName;
  const TRemotableTypeInfo* pParent = nullptr;
  std::unique_ptr<TRemotable> (*pfCreate)() = nullptr;
  std::vector<TMemberInfo> members;  // the parent's first, then the class's own, in wire order

  std::unique_ptr<TRemotable> Create() const { return pfCreate(); }
  // True for the class itself and every class derived from `base`.
  bool DerivesFrom(const TRemotableTypeInfo& base) const {
    for (const TRemotableTypeInfo* t = this; t; t = t->pParent)
      if (t == &base) return true;
    return false;
  }
  const TMemberInfo* FindMember(std::string_view sXmlName) const {
    for (const auto& m : members)
      if (m.sXmlName == sXmlName) return &m;
    return nullptr;
  }
  // The member travelling as an attribute (or as an element) of that name.
  const TMemberInfo* FindMember(std::string_view sXmlName, bool bAttribute) const {
    std::size_t iNext = 0;
    return FindMember(sXmlName, bAttribute, iNext);
  }
  // The same, tried first at iNext, which then names the member after the one found: a record's
  // members mostly come in wire order, one comparison each.
  const TMemberInfo* FindMember(std::string_view sXmlName, bool bAttribute, std::size_t& iNext) const {
    const auto matches = [&](const TMemberInfo& m) { return m.bAttribute == bAttribute && m.sXmlName == sXmlName; };
    if (iNext < members.size() && matches(members[iNext])) return &members[iNext++];
    for (std::size_t i = 0; i < members.size(); ++i)
      if (matches(members[i])) {
        iNext = i + 1;
        return &members[i];
      }
    return nullptr;
  }

  template <class C>
  static TRemotableTypeInfo Of(std::string sClassName, std::vector<TMemberInfo> own,
                               const TRemotableTypeInfo* pParent = nullptr) {
    TRemotableTypeInfo info;
    info.sClassName = std::move(sClassName);
    info.pParent = pParent;
    info.pfCreate = []() -> std::unique_ptr<TRemotable> { return std::make_unique<C>(); };
    if (pParent) info.members = pParent->members;
    for (auto& m : own) info.members.push_back(std::move(m));
    return info;
  }
};

// Marks every simple member of the list as an attribute.
inline std::vector<TMemberInfo> SimpleMembersAsAttributes(std::vector<TMemberInfo> members) {
  for (auto& m : members) m.bAttribute = m.eShape == TMemberShape::msScalar;
  return members;
}

// An array type as registered (its items are records or scalars).
struct TArrayTypeInfo {
  std::string sName;
  const TRemotableTypeInfo* (*pfItemType)() = nullptr;  // null for scalar items
  TScalarKind eItemScalar = TScalarKind::skText;
};

namespace soap_detail {

template <class P>
struct MemberPointer;
template <class C, class M>
struct MemberPointer<M C::*> {
  using Class = C;
  using Type = M;
};

template <class T>
struct IsSpecified : std::false_type {};
template <class T>
struct IsSpecified<TSpecified<T>> : std::true_type {
  using Value = T;
};
template <class T>
struct IsObject : std::false_type {};
template <class T>
struct IsObject<TSpecifiedObject<T>> : std::true_type {
  using Record = T;
};
template <class T>
struct IsArray : std::false_type {};
template <class T>
struct IsArray<TSpecifiedArray<T>> : std::true_type {
  using Record = T;
};
template <class T>
struct IsValues : std::false_type {};
template <class T>
struct IsValues<TSpecifiedValues<T>> : std::true_type {
  using Value = T;
};

template <class V>
constexpr TScalarKind ScalarKindOf() {
  if constexpr (std::is_same_v<V, std::int8_t>)
    return TScalarKind::skInt8;
  else if constexpr (std::is_same_v<V, std::int16_t>)
    return TScalarKind::skInt16;
  else if constexpr (std::is_same_v<V, float>)
    return TScalarKind::skFloat;
  else if constexpr (std::is_same_v<V, TXSDateTime>)
    return TScalarKind::skDateTime;
  else if constexpr (std::is_same_v<V, TByteDynArray>)
    return TScalarKind::skBytes;
  else if constexpr (std::is_same_v<V, std::int32_t>)
    return TScalarKind::skInteger;
  else if constexpr (std::is_same_v<V, std::int64_t>)
    return TScalarKind::skInt64;
  else if constexpr (std::is_same_v<V, double>)
    return TScalarKind::skDouble;
  else if constexpr (std::is_same_v<V, bool>)
    return TScalarKind::skBoolean;
  else if constexpr (std::is_same_v<V, std::string>)
    return TScalarKind::skText;
  else if constexpr (std::is_enum_v<V>)
    return TScalarKind::skEnum;
  else
    static_assert(sizeof(V) == 0, "not a scalar member type");
}

template <class V>
const TEnumInfo* EnumOf() {
  if constexpr (std::is_enum_v<V>)
    return &EnumTypeInfo(V{});
  else
    return nullptr;
}

template <class V>
std::string ToText(const V& v) {
  if constexpr (std::is_same_v<V, std::int8_t>)
    return Int8ToXml(v);
  else if constexpr (std::is_same_v<V, std::int16_t>)
    return Int16ToXml(v);
  else if constexpr (std::is_same_v<V, float>)
    return FloatToXml(v);
  else if constexpr (std::is_same_v<V, TXSDateTime>)
    return DateTimeToXml(v);
  else if constexpr (std::is_same_v<V, TByteDynArray>)
    return BytesToXml(v);
  else if constexpr (std::is_same_v<V, std::int32_t>)
    return IntegerToXml(v);
  else if constexpr (std::is_same_v<V, std::int64_t>)
    return Int64ToXml(v);
  else if constexpr (std::is_same_v<V, double>)
    return DoubleToXml(v);
  else if constexpr (std::is_same_v<V, bool>)
    return BooleanToXml(v);
  else if constexpr (std::is_same_v<V, std::string>)
    return v;
  else
    return EnumToXml(EnumTypeInfo(V{}), static_cast<int>(v));
}

template <class V>
V FromText(std::string_view s) {
  if constexpr (std::is_same_v<V, std::int8_t>)
    return XmlToInt8(s);
  else if constexpr (std::is_same_v<V, std::int16_t>)
    return XmlToInt16(s);
  else if constexpr (std::is_same_v<V, float>)
    return XmlToFloat(s);
  else if constexpr (std::is_same_v<V, TXSDateTime>)
    return XmlToDateTime(s);
  else if constexpr (std::is_same_v<V, TByteDynArray>)
    return XmlToBytes(s);
  else if constexpr (std::is_same_v<V, std::int32_t>)
    return XmlToInteger(s);
  else if constexpr (std::is_same_v<V, std::int64_t>)
    return XmlToInt64(s);
  else if constexpr (std::is_same_v<V, double>)
    return XmlToDouble(s);
  else if constexpr (std::is_same_v<V, bool>)
    return XmlToBoolean(s);
  else if constexpr (std::is_same_v<V, std::string>)
    return std::string(s);
  else
    return static_cast<V>(XmlToEnum(EnumTypeInfo(V{}), s));
}

}  // namespace soap_detail

// The member table entry of member P (a pointer to member), named sName on the wire.
template <auto P>
TMemberInfo Member(std::string_view sName) {
  using C = typename soap_detail::MemberPointer<decltype(P)>::Class;
  using M = typename soap_detail::MemberPointer<decltype(P)>::Type;
  static_assert(std::is_base_of_v<TRemotable, C>, "members belong to remotable records");
  TMemberInfo m;
  m.sName = sName;
  m.sXmlName = sName;
  if constexpr (soap_detail::IsObject<M>::value) {
    using T = typename soap_detail::IsObject<M>::Record;
    m.eShape = TMemberShape::msObject;
    m.bOptional = true;
    m.pfType = []() { return &T::TypeInfo(); };
    m.pfIsPresent = [](const TRemotable& r) {
      const M& v = static_cast<const C&>(r).*P;
      return v.IsSpecified() && v.Base() != nullptr;
    };
    m.pfGetObject = [](const TRemotable& r) { return (static_cast<const C&>(r).*P).Base(); };
    m.pfSetObject = [](TRemotable& r, std::unique_ptr<TRemotable> v) { (static_cast<C&>(r).*P).SetBase(std::move(v)); };
  } else if constexpr (soap_detail::IsArray<M>::value) {
    using T = typename soap_detail::IsArray<M>::Record;
    m.eShape = TMemberShape::msArray;
    m.bOptional = true;
    m.pfType = []() { return &T::TypeInfo(); };
    m.pfIsPresent = [](const TRemotable& r) { return (static_cast<const C&>(r).*P).IsSpecified(); };
    m.pfCount = [](const TRemotable& r) { return (static_cast<const C&>(r).*P).Count(); };
    m.pfMarkSpecified = [](TRemotable& r) { (static_cast<C&>(r).*P).MarkSpecified(); };
    m.pfGetItem = [](const TRemotable& r, std::size_t i) { return (static_cast<const C&>(r).*P).BaseItem(i); };
    m.pfAddItem = [](TRemotable& r, std::unique_ptr<TRemotable> v) { (static_cast<C&>(r).*P).AddBase(std::move(v)); };
  } else if constexpr (soap_detail::IsValues<M>::value) {
    using V = typename soap_detail::IsValues<M>::Value;
    m.eShape = TMemberShape::msValues;
    m.eScalar = soap_detail::ScalarKindOf<V>();
    m.bOptional = true;
    m.pfEnum = []() { return soap_detail::EnumOf<V>(); };
    m.pfIsPresent = [](const TRemotable& r) { return (static_cast<const C&>(r).*P).IsSpecified(); };
    m.pfCount = [](const TRemotable& r) { return (static_cast<const C&>(r).*P).Count(); };
    m.pfMarkSpecified = [](TRemotable& r) { (static_cast<C&>(r).*P).MarkSpecified(); };
    m.pfGetItemText = [](const TRemotable& r, std::size_t i) {
      return soap_detail::ToText<V>((static_cast<const C&>(r).*P)[i]);
    };
    m.pfAddItemText = [](TRemotable& r, std::string_view s) {
      (static_cast<C&>(r).*P).Add(soap_detail::FromText<V>(s));
    };
  } else if constexpr (soap_detail::IsSpecified<M>::value) {
    using V = typename soap_detail::IsSpecified<M>::Value;
    m.eShape = TMemberShape::msScalar;
    m.eScalar = soap_detail::ScalarKindOf<V>();
    m.bOptional = true;
    m.pfEnum = []() { return soap_detail::EnumOf<V>(); };
    m.pfIsPresent = [](const TRemotable& r) { return (static_cast<const C&>(r).*P).IsSpecified(); };
    m.pfGetText = [](const TRemotable& r) { return soap_detail::ToText<V>((static_cast<const C&>(r).*P).Value()); };
    m.pfSetText = [](TRemotable& r, std::string_view s) { (static_cast<C&>(r).*P).Set(soap_detail::FromText<V>(s)); };
  } else {
    m.eShape = TMemberShape::msScalar;
    m.eScalar = soap_detail::ScalarKindOf<M>();
    m.bOptional = false;
    m.pfEnum = []() { return soap_detail::EnumOf<M>(); };
    m.pfIsPresent = [](const TRemotable&) { return true; };
    m.pfGetText = [](const TRemotable& r) { return soap_detail::ToText<M>(static_cast<const C&>(r).*P); };
    m.pfSetText = [](TRemotable& r, std::string_view s) { static_cast<C&>(r).*P = soap_detail::FromText<M>(s); };
  }
  return m;
}

}  // namespace tarnivo

// Inside a record's class body.
#define TARNIVO_REMOTABLE(C)                              \
public:                                                   \
  static const ::tarnivo::TRemotableTypeInfo& TypeInfo(); \
  const ::tarnivo::TRemotableTypeInfo& GetTypeInfo() const override { return TypeInfo(); }

// The member table of a record, in a source file; members in wire order.
#define TARNIVO_MEMBER(C, m) ::tarnivo::Member<&C::m>(#m)
#define TARNIVO_REMOTABLE_TYPE(C, ...)                                                                         \
  const ::tarnivo::TRemotableTypeInfo& C::TypeInfo() {                                                         \
    static const ::tarnivo::TRemotableTypeInfo info = ::tarnivo::TRemotableTypeInfo::Of<C>(#C, {__VA_ARGS__}); \
    return info;                                                                                               \
  }
#define TARNIVO_REMOTABLE_DERIVED_TYPE(C, Base, ...)                                \
  const ::tarnivo::TRemotableTypeInfo& C::TypeInfo() {                              \
    static const ::tarnivo::TRemotableTypeInfo info =                               \
        ::tarnivo::TRemotableTypeInfo::Of<C>(#C, {__VA_ARGS__}, &Base::TypeInfo()); \
    return info;                                                                    \
  }
#define TARNIVO_ATTRIBUTED_TYPE(C, ...)                                                                \
  const ::tarnivo::TRemotableTypeInfo& C::TypeInfo() {                                                 \
    static const ::tarnivo::TRemotableTypeInfo info =                                                  \
        ::tarnivo::TRemotableTypeInfo::Of<C>(#C, ::tarnivo::SimpleMembersAsAttributes({__VA_ARGS__})); \
    return info;                                                                                       \
  }
#define TARNIVO_ATTRIBUTED_DERIVED_TYPE(C, Base, ...)                                       \
  const ::tarnivo::TRemotableTypeInfo& C::TypeInfo() {                                      \
    static const ::tarnivo::TRemotableTypeInfo info = ::tarnivo::TRemotableTypeInfo::Of<C>( \
        #C, ::tarnivo::SimpleMembersAsAttributes({__VA_ARGS__}), &Base::TypeInfo());        \
    return info;                                                                            \
  }
// The accessor of an array type named Name whose items are Item records, in a source file.
#define TARNIVO_RECORD_ARRAY_TYPE(Name, Item)                                             \
  const ::tarnivo::TArrayTypeInfo& Name() {                                               \
    static const ::tarnivo::TArrayTypeInfo info{#Name, [] { return &Item::TypeInfo(); }}; \
    return info;                                                                          \
  }
#define TARNIVO_ENUM_TYPE(E, ...)                              \
  const ::tarnivo::TEnumInfo& EnumTypeInfo(E) {                \
    static const ::tarnivo::TEnumInfo info{#E, {__VA_ARGS__}}; \
    return info;                                               \
  }
