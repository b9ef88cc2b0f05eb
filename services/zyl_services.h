#pragma once
// The whole ZYL server binding: the shared rules and the interfaces the program calls.
#include "services/IZYLCalling1.h"
#include "services/IZYLClient1.h"
#include "services/IZYLConnection1.h"
#include "services/IZYLGeneralServices1.h"
#include "services/IZYLOperation1.h"
#include "services/IZYLPlanning1.h"
#include "services/IZYLTracking1.h"
#include "services/IZYLUnit1.h"
#include "services/IZYLUser1.h"
#include "services/u_zyl_records.h"
#include "services/zyl_binding.h"
