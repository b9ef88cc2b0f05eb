#pragma once
// The client selection's list (lvClient): a row per candidate, its id the CLIID.
#include <vector>

#include "data/select_client.h"
#include "lists/list_columns.h"

namespace tarnivo {

enum class TSelectClientColumn { sccName, sccCountry, sccZipCode, sccCity, sccAddress };
const TListColumns& SelectClientColumns();
TListRows SelectClientListRows(const std::vector<TSelectClientRow>& rows);
// The rows sorted on a column by character code, rows of equal texts keeping their order.
void SortSelectClientRows(std::vector<TSelectClientRow>& rows, TSelectClientColumn column, bool bAscending);

}  // namespace tarnivo
