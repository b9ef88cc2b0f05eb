#pragma once
// The rows of the scheduler windows' lists: the units and the joined planning items of the
// import, the steps of the export. A row's id is the position of its object in the list it was
// built from; every row starts checked.
#include <vector>

#include "data/scheduler_items.h"
#include "lists/list_rows.h"
#include "services/u_zyl_records.h"

namespace tarnivo {

class TPlanifSimu;
class TPlanifDetailList;
class TResourceList;

const TListColumns& SchedulerUnitColumns();  // lvUnits
const TListColumns& SchedulerItemColumns();  // lvNoPlanif
const TListColumns& SchedulerStepColumns();  // lvTickets of the export

TListRows SchedulerUnitRows(const zyl::TZYLArrayOfUnit& units);
TListRows SchedulerItemRows(const std::vector<TZYLPlanningItemConsoRecord>& items, TDateTime dtNow);
TListRows SchedulerStepRows(const TPlanifDetailList* steps, const TPlanifSimu* ps, const TResourceList* resources);

}  // namespace tarnivo
