#!/usr/bin/env bash
# scripts/check_includes on small trees: one file with one include per case, and whether the
# check refuses it (with the words it must print) or lets it pass.
set -uo pipefail
check="$1/scripts/check_includes"

# file | include line | refused or passes | words of the refusal
cases=(
  'planning/U_GRAPHES.cpp|#include "../main/window_parts.h"|refused|planning includes "../main/window_parts.h" of the layer above it (main)'
  'planning/sub/x.h|#include "../../data/working_set.h"|refused|of the layer above it (data)'
  'main/map/map_frame.cpp|#include "../window_parts.h"|refused|write the include "../window_parts.h" from the root: "main/window_parts.h"'
  'Commun/u_x.cpp|#include "./u_y.h"|refused|write the include "./u_y.h" from the root: "Commun/u_y.h"'
  'data/tour_views.h|#include <QString>|refused|tour_views.h of the core includes the Qt header <QString>'
  'lists/list_rows.cpp|#include "../gui/c_style.h"|refused|of the core includes "../gui/c_style.h" of the Qt units'
  'dialogs/new_tour.cpp|#include "ui_f_new_tour.h"|refused|of the core includes "ui_f_new_tour.h" of the Qt units'
  'dialogs/f_new_tour.cpp|#include <QDialog>|passes|'
  'main/tarnivo_main.cpp|#include <QApplication>|passes|'
  'main/f_main.cpp|#include "ui_f_main.h"|passes|'
  'main/list_commands.cpp|#include "dialogs/new_tour.h"|passes|'
  'planning/U_GRAPHES.cpp|#include "platform/db.h"|passes|'
)

passed=0 failed=0
for entry in "${cases[@]}"; do
  IFS='|' read -r file line outcome words <<<"$entry"
  tree=$(mktemp -d)
  mkdir -p "$tree/$(dirname "$file")"
  printf '%s\n' "$line" >"$tree/$file"
  output=$("$check" "$tree" 2>&1)
  status=$?
  rm -rf "$tree"
  if [ "$outcome" = refused ]; then
    ok=$((status != 0)) && [[ "$output" == *"$words"* ]] || ok=0
  else
    ok=$((status == 0))
  fi
  if [ "$ok" = 1 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'FAILED: %s in %s should be %s; the check said (status %s):\n%s\n' "$line" "$file" "$outcome" "$status" "$output"
  fi
done
echo "check_includes: $passed passed, $failed failed"
[ "$failed" = 0 ]
