#pragma once
// The second home of the delimited text file: the same class as u_zyl_access_csv, reading hours
// with the same record.
#include "Commun/u_zyl_access_csv.h"
