#pragma once
// Everything a service binding needs: records and member tables (remotable.h, read its header
// comment first), the type and interface registry, the transport, and the codecs.
#include "platform/soap/doc_literal.h"
#include "platform/soap/envelope.h"
#include "platform/soap/errors.h"
#include "platform/soap/registry.h"
#include "platform/soap/remotable.h"
#include "platform/soap/transport.h"
#include "platform/soap/values.h"
