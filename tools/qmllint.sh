#!/usr/bin/env bash
# Lints every QML file of src/ with the project's own modules resolvable (the build's Quarn and
# Quarn.Bridge folders). The Quick tests under tests/ are left out: they import drivers that their
# C++ set-up registers at run time ("QuarnTest"), which no module folder describes. Fails when qmllint warns: a property not found on its type, an
# unqualified access, a type it cannot resolve, a wrong binding type and the like.
#
# One category is off: "deferred-property-id". It notes that an id inside a control's contentItem
# or background makes that item be built at once instead of on demand; that is a start-up cost of
# a few items, not a fault, and every themed control names parts of its own content.
#
# Usage: tools/qmllint.sh [build-dir]   (default build/, or BUILD_DIR)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-${BUILD_DIR:-$root/build}}"
lint="${QMLLINT:-/usr/lib/qt6/bin/qmllint}"
qt_qml="${QT_QML_DIR:-$("$(dirname "$lint")/qtpaths" --query QT_INSTALL_QML 2>/dev/null || true)}"

[ -x "$lint" ] || { echo "qmllint: $lint not found" >&2; exit 2; }
[ -f "$qt_qml/QtQml/qmldir" ] || { echo "qmllint: the QtQml module (qml6-module-qtqml) is not installed" >&2; exit 2; }
modules="$build/src"
[ -f "$modules/Quarn/qmldir" ] && [ -f "$modules/Quarn/Bridge/qmldir" ] \
  || { echo "qmllint: no built module folder at $modules (build first)" >&2; exit 2; }

cd "$root"
mapfile -t files < <(find src -name '*.qml' | sort)
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
status=0
"$lint" -I "$qt_qml" -I "$modules" --deferred-property-id disable "${files[@]}" >"$out" 2>&1 || status=$?
if [ "$status" -ne 0 ] || grep -q '^Warning' "$out"; then
  cat "$out"
  echo "qmllint: $(grep -c '^Warning' "$out") warning(s) in ${#files[@]} files" >&2
  exit 1
fi

# An id named like a property of the item types loses to that property inside any object of such a
# type in a nested component (a delegate, a Component): `palette.choose()` in a button of a
# delegate reaches the button's palette. qmllint does not see this once delegates are bound to
# their file (pragma ComponentBehavior: Bound), so such ids are refused here.
shadowed='action|anchors|background|border|children|clip|color|contentItem|data|enabled|focus|font|header|footer|icon|indicator|item|layer|locale|model|opacity|padding|palette|parent|resources|rotation|scale|spacing|state|states|text|transform|transitions|visible|width|height|x|y|z'
bad="$(grep -nE "(^|[[:space:];{])id:[[:space:]]*($shadowed)[[:space:]]*(;|\}|$)" "${files[@]}" || true)"
if [ -n "$bad" ]; then
  printf '%s\n' "$bad"
  echo "qmllint: ids named like a property of Item or a control (rename them)" >&2
  exit 1
fi
echo "qmllint: ${#files[@]} files clean"
