#pragma once
// The server session as it travels: a remotable record of its own, so that what only names the
// session (Commun/u_zyl_const.h) carries none of the SOAP machinery.
#include <cstdint>

#include "platform/soap/remotable.h"

namespace tarnivo {

// The server session, first argument of every server call after log-in (a remotable record:
// SessionId then UserId on the wire).
class TZYLSession : public TRemotable {
  TARNIVO_REMOTABLE(TZYLSession)
public:
  std::int32_t SessionId = 0;
  std::int32_t UserId = 0;
  void Assign(const TZYLSession& value) {
    SessionId = value.SessionId;
    UserId = value.UserId;
  }
};

}  // namespace tarnivo
