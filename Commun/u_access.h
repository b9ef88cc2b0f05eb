#pragma once
// The second home of the access managers: the same classes as u_zyl_access.
#include "Commun/u_zyl_access.h"
