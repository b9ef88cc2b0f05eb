#pragma once
// Registry of remotable types: which C++ record, array or enumeration travels under which
// (namespace, XML name). A lookup by class answers that class's own (earliest) registration; a
// lookup by name answers the earliest registration of the pair, so a later binding that
// registers a pair again does not change how earlier bindings decode it.
//
// Interfaces (service contracts) are registered here too: their namespace, SOAP version, style,
// encoding and the action and result name of each operation.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/soap/remotable.h"

namespace tarnivo {

enum class TTypeKind { tkClass, tkArray, tkEnum };

struct TTypeRegistration {
  TTypeKind eKind = TTypeKind::tkClass;
  const TRemotableTypeInfo* pClass = nullptr;
  const TArrayTypeInfo* pArray = nullptr;
  const TEnumInfo* pEnum = nullptr;
  std::string sNamespace;
  std::string sXmlName;
};

enum class TSoapVersion { sv11, sv12 };
enum class TSoapStyle { ssDocumentLiteral, ssRpcEncoded };

struct TSoapOperationInfo {
  TSoapOperationInfo() = default;
  TSoapOperationInfo(std::string name, std::string action, std::string resultName, bool bOptional = true)
      : sName(std::move(name)), sAction(std::move(action)), sResultName(std::move(resultName)),
        bResultOptional(bOptional) {}

  std::string sName;            // element name of the request wrapper
  std::string sAction;          // SOAP action
  std::string sResultName;      // element holding the result; empty: no result
  bool bResultOptional = true;  // an absent result gives no response object
  // Namespace in which the result element is read; empty: whatever its namespace.
  std::string sResultNamespace;
  // Item element names of list parameters and of a list result, by parameter or result name.
  std::vector<std::pair<std::string, std::string>> itemNames;

  // The item element name registered for that parameter or result (ESOAPError when none is).
  const std::string& ItemName(std::string_view sParamOrResult) const;
};

struct TSoapInterfaceInfo {
  std::string sName;
  std::string sNamespace;
  std::string sEncoding = "utf-8";
  TSoapVersion eVersion = TSoapVersion::sv12;
  TSoapStyle eStyle = TSoapStyle::ssDocumentLiteral;
  std::vector<TSoapOperationInfo> operations;  // in interface order

  const TSoapOperationInfo& Operation(std::string_view sOperation) const;  // throws ESOAPError
};

class TRemotableTypeRegistry {
public:
  // An empty XML name registers under the class's (array's, enumeration's) own name.
  void RegisterClass(const TRemotableTypeInfo& info, const std::string& sNamespace, const std::string& sXmlName = {});
  void RegisterArray(const TArrayTypeInfo& info, const std::string& sNamespace, const std::string& sXmlName = {});
  void RegisterEnum(const TEnumInfo& info, const std::string& sNamespace, const std::string& sXmlName = {});

  const TTypeRegistration* FindClass(const TRemotableTypeInfo& info) const;
  const TTypeRegistration* FindArray(const TArrayTypeInfo& info) const;
  const TTypeRegistration* FindEnum(const TEnumInfo& info) const;
  const TTypeRegistration* FindByName(std::string_view sNamespace, std::string_view sXmlName) const;

  // The interface is copied; registering a name again keeps the first.
  void RegisterInterface(const TSoapInterfaceInfo& info);
  const TSoapInterfaceInfo* FindInterface(std::string_view sName) const;

private:
  const TTypeRegistration* Add(TTypeRegistration reg, const void* key);
  const TTypeRegistration* ByKey(const void* key) const;

  // The tests' loopback peers decode and encode records on their server threads (the
  // tour-optimisation fake registers its types there) while the program's thread decodes.
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<TTypeRegistration>> entries_;  // in registration order
  std::map<std::pair<std::string, std::string>, const TTypeRegistration*, std::less<>> byName_;
  std::unordered_map<const void*, const TTypeRegistration*> byType_;
  std::vector<std::unique_ptr<TSoapInterfaceInfo>> interfaces_;
};

// The process-wide registry that the bindings fill at start.
TRemotableTypeRegistry& RemTypeRegistry();

}  // namespace tarnivo
