#!/usr/bin/env bash
# Whether a menu table with one item compiles: the hot letter must begin a
# word of the item's label, as written, or the table is refused by the
# compiler, naming the reason. The table is made at run time here, not as a
# constant, so only a consteval item refuses it.
#   menu_table_probe.sh COMPILER INCLUDE_DIRS LABEL HOT_LETTER compiles|fails
# "fails": the compiler must refuse the table, and for that reason only.
set -u
compiler=$1 include_dirs=$2 label=$3 letter=$4 expect=$5
source "$(dirname "$0")/../support/compile_probe.sh"
cat >"$work/probe.cpp" <<PROBE
#include "ui/menu_bar.h"
enum class Probe { kItem };
int ProbeItems() {
  const grimwell::Menu<Probe, 1> menu{
      .title = {},
      .items = {{{{0, "$label"}, '$letter', Probe::kItem}}},
  };
  return static_cast<int>(menu.items.size());
}
PROBE
compile_probe "$compiler" "$include_dirs" "$work/probe.cpp"
case $expect in
  compiles)
    [ $compiled = yes ] && exit 0
    echo "expected hot letter '$letter' of \"$label\" to compile:"; cat "$work/out"; exit 1 ;;
  fails)
    if [ $compiled = yes ]; then
      echo "expected hot letter '$letter' of \"$label\" to be refused, but it compiled"; exit 1
    fi
    grep -q "HotLetterBeginsNoWordOfItsLabel" "$work/out" && exit 0
    echo "expected hot letter '$letter' of \"$label\" to be refused for its label;" \
      "the compiler failed otherwise:"; cat "$work/out"; exit 1 ;;
esac
echo "unknown expectation $expect"; exit 2
