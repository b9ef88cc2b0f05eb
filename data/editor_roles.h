#pragma once
// The data module's roles as an editor of the working set's records takes them, in one argument:
// the tours and the working set it edits (TTourViews), and the geocoding and map of its address
// panels (TEditorServices), with the database it writes to. The module gives them
// (TdmData::EditorRoles); a test puts a fake in either place.
#include "data/editor_services.h"
#include "data/tour_views.h"

namespace tarnivo {

struct TEditorRoles {
  TTourViews& views;
  TEditorServices& services;
  TPlanifDb db;
};

}  // namespace tarnivo
