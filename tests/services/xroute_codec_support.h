#pragma once
// Writing and reading one record with the document/literal codec and the process-wide registry,
// after the start-up registrations.
#include <pugixml.hpp>

#include <memory>
#include <sstream>
#include <string>

#include "platform/soap/soap.h"
#include "services/registrations.h"
#include "services/ws_getmap.h"

namespace tarnivo::test {

inline const TDocLitCodec& MapCodec() {
  RegisterServiceTypes();
  static const TDocLitCodec codec(WS_GetMapSoapInterface());
  return codec;
}

// The record written into an element <r> declared as its own type.
inline std::string EncodeAlone(const TRemotable& record) {
  pugi::xml_document doc;
  pugi::xml_node r = doc.append_child("r");
  r.append_attribute("xmlns:xsi") = std::string(kXsiNs).c_str();  // as the envelope declares it
  MapCodec().EncodeRecord(r, record, record.GetTypeInfo());
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
  return out.str();
}

template <class T>
std::unique_ptr<T> DecodeAs(const std::string& xml, const TRemotableTypeInfo& declared = T::TypeInfo()) {
  pugi::xml_document doc;
  ParseXml(doc, xml);
  std::unique_ptr<TRemotable> record = MapCodec().DecodeRecord(doc.document_element(), declared);
  T* typed = dynamic_cast<T*>(record.get());
  if (!typed) return nullptr;  // another type: freed here
  record.release();
  return std::unique_ptr<T>(typed);
}

}  // namespace tarnivo::test
