/*
 * Keeps descriptions of types and services in memory and finds them again by address or by name.
 * The three type registrations each fill a TTypeRegistration with one descriptor pointer and hand
 * it to Add, which stores it once and indexes it twice. Registry lookups answer null on a miss,
 * while the lookups inside an interface or operation throw. One mutex guards the containers, and
 * as no entry is ever removed, a returned pointer stays good after the lock is released.
 */
#include "platform/soap/registry.h"

namespace tarnivo {

const std::string& TSoapOperationInfo::ItemName(std::string_view sParamOrResult) const {
  // The result refers into itemNames, so it is good only while that list is unchanged. Of two
  // pairs with one name the first is taken.
  for (const auto& [name, item] : itemNames)
    if (name == sParamOrResult) return item;
  throw ESOAPError("operation " + sName + " has no item name for " + std::string(sParamOrResult));
}

const TSoapOperationInfo& TSoapInterfaceInfo::Operation(std::string_view sOperation) const {
  for (const auto& op : operations)
    if (op.sName == sOperation) return op;
  throw ESOAPError("interface " + sName + " has no operation " + std::string(sOperation));
}

const TTypeRegistration* TRemotableTypeRegistry::Add(TTypeRegistration reg, const void* key) {
  std::lock_guard lock(mutex_);
  // Both indexes hold raw pointers to the entry. Owning it through a unique_ptr keeps its address
  // fixed when the vector grows.
  entries_.push_back(std::make_unique<TTypeRegistration>(std::move(reg)));
  const TTypeRegistration* entry = entries_.back().get();
  byName_.try_emplace({entry->sNamespace, entry->sXmlName}, entry);  // earliest wins
  // The key is the descriptor's address, so a copy of the descriptor would not be found. A type
  // registered under two names is found by either name, but by type it answers the first.
  byType_.try_emplace(key, entry);
  return entry;
}

const TTypeRegistration* TRemotableTypeRegistry::ByKey(const void* key) const {
  std::lock_guard lock(mutex_);
  auto it = byType_.find(key);
  return it == byType_.end() ? nullptr : it->second;
}

void TRemotableTypeRegistry::RegisterClass(const TRemotableTypeInfo& info, const std::string& sNamespace,
                                           const std::string& sXmlName) {
  TTypeRegistration reg;
  reg.eKind = TTypeKind::tkClass;
  reg.pClass = &info;
  reg.sNamespace = sNamespace;
  reg.sXmlName = sXmlName.empty() ? info.sClassName : sXmlName;
  Add(std::move(reg), &info);
}

void TRemotableTypeRegistry::RegisterArray(const TArrayTypeInfo& info, const std::string& sNamespace,
                                           const std::string& sXmlName) {
  TTypeRegistration reg;
  reg.eKind = TTypeKind::tkArray;
  reg.pArray = &info;
  reg.sNamespace = sNamespace;
  reg.sXmlName = sXmlName.empty() ? info.sName : sXmlName;
  Add(std::move(reg), &info);
}

void TRemotableTypeRegistry::RegisterEnum(const TEnumInfo& info, const std::string& sNamespace,
                                          const std::string& sXmlName) {
  TTypeRegistration reg;
  reg.eKind = TTypeKind::tkEnum;
  reg.pEnum = &info;
  reg.sNamespace = sNamespace;
  reg.sXmlName = sXmlName.empty() ? info.sName : sXmlName;
  Add(std::move(reg), &info);
}

const TTypeRegistration* TRemotableTypeRegistry::FindClass(const TRemotableTypeInfo& info) const {
  return ByKey(&info);
}
const TTypeRegistration* TRemotableTypeRegistry::FindArray(const TArrayTypeInfo& info) const { return ByKey(&info); }
const TTypeRegistration* TRemotableTypeRegistry::FindEnum(const TEnumInfo& info) const { return ByKey(&info); }

const TTypeRegistration* TRemotableTypeRegistry::FindByName(std::string_view sNamespace,
                                                            std::string_view sXmlName) const {
  std::lock_guard lock(mutex_);
  auto it = byName_.find(std::pair<std::string, std::string>(sNamespace, sXmlName));
  return it == byName_.end() ? nullptr : it->second;
}

void TRemotableTypeRegistry::RegisterInterface(const TSoapInterfaceInfo& info) {
  std::lock_guard lock(mutex_);
  for (const auto& known : interfaces_)
    if (known->sName == info.sName) return;
  interfaces_.push_back(std::make_unique<TSoapInterfaceInfo>(info));
}

const TSoapInterfaceInfo* TRemotableTypeRegistry::FindInterface(std::string_view sName) const {
  std::lock_guard lock(mutex_);
  for (const auto& known : interfaces_)
    if (known->sName == sName) return known.get();
  return nullptr;
}

TRemotableTypeRegistry& RemTypeRegistry() {
  // Built on the first call, which C++ makes thread-safe, so even static initialisers may register
  // here.
  static TRemotableTypeRegistry registry;
  return registry;
}

}  // namespace tarnivo
