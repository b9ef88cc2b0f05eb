#pragma once
// The plain twin of the server session (Commun/zyl_session.h), without the SOAP machinery.
#include <cstdint>
#include <memory>

namespace tarnivo {

class TZYLSession;  // Commun/zyl_session.h

// A null argument is ignored.
class TZYLSessionEx {
public:
  std::int32_t SessionId = 0;
  std::int32_t UserId = 0;
  void Assign(const TZYLSessionEx* value);
  void Assign(const TZYLSession* value);
  void AssignTo(TZYLSession* value) const;
  std::unique_ptr<TZYLSession> GetSession() const;
};

}  // namespace tarnivo
