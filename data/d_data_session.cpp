// The data module's link to the ZYL server: the proxies' addresses, the session opened at login
// and the accessors through which other parts reach an interface and the session; the trace
// entry point and the tour-optimisation proxy's receive time-out.
#include <exception>

#include "Commun/u_zyl_const_log.h"
#include "data/d_data.h"
#include "platform/http.h"
#include "platform/soap/transport.h"

namespace tarnivo {

void TdmData::HTTPRIO_XTOURBeforePost(HttpRequest& Data) { Data.iReceiveTimeoutMs = kXTourReceiveTimeoutMs; }

void TdmData::Trace(const TZYLSession* s, TZYLTypeLog iType, int IdError, int iLevel, const std::string& sError) const {
  WriteEventLogLevel(s, iType, IdError, sError, iLevel);
}

}  // namespace tarnivo
