#pragma once
// The planning model: planification runs, steps and their lists, resources, clients, points of
// interest, step events, and the logs they share.
#include "planning/u_planif_basis_log.h"
#include "planning/u_planif_basis_step.h"
#include "planning/u_planif_basis_steplist.h"
#include "planning/u_planif_basis_simu.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_client.h"
#include "planning/u_planif_basis_poi.h"
#include "planning/u_planif_basis_action.h"
#include "planning/u_planif_basis_disttime.h"
#include "planning/u_planif_basis_progress.h"
#include "planning/u_planif_basis_tourplan.h"
