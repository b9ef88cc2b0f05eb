#pragma once
// The ZYL server's declared contract as names only: every interface's operations in declaration
// order, with the few the program calls marked, and every record and array type name under the
// namespace it travels in. Nothing here is callable; the bindings in use declare their own calls.
#include <cstddef>
#include <span>
#include <string_view>

namespace tarnivo {

struct TZYLCatalogueOperation {
  std::string_view sName;
  bool bInUse = false;
};

struct TZYLCatalogueInterface {
  std::string_view sName;                              // "IZYLConnection"
  std::span<const TZYLCatalogueOperation> operations;  // declaration order
};

struct TZYLCatalogueNamespace {
  std::string_view sNamespace;              // "urn:u_zyl_const"
  std::span<const std::string_view> types;  // XML type names
};

// The eighteen interfaces, in the order of the server's interface table.
std::span<const TZYLCatalogueInterface> ZYLCatalogueInterfaces();
// Null when no interface has that name.
const TZYLCatalogueInterface* FindZYLCatalogueInterface(std::string_view sInterface);
// Whether the interface declares the operation.
bool IsZYLCatalogueOperation(std::string_view sInterface, std::string_view sOperation);

// Type names by namespace; one name may be declared under more than one namespace.
std::span<const TZYLCatalogueNamespace> ZYLCatalogueNamespaces();
// Whether the type name is declared under that namespace.
bool IsZYLCatalogueType(std::string_view sNamespace, std::string_view sType);

}  // namespace tarnivo
