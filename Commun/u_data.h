#pragma once
// The second home of the named objects: the same classes as u_zyl_basic_objects. Where this
// copy's Clear takes "bFree = false", use TDataList::Release(), which hands the objects over.
#include "Commun/u_zyl_basic_objects.h"
