#!/usr/bin/env bash
# include_folders.sh on a small tree of its own: the holes the compiler lets
# through (an include climbing with "../", a folder below the file's own, a
# layer above) are each reported, by file and line, and a clean tree passes.
#   include_folders_test.sh CHECKER
set -u
checker=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src/base" "$work/src/platform/virtual" "$work/src/catalogue" "$work/src/ui" \
  "$work/layers/base" "$work/layers/platform" "$work/layers/catalogue" "$work/layers/ui" \
  "$work/layers/shell"
for view in base platform catalogue ui shell; do mkdir -p "$work/layers/$view/base"; done
mkdir -p "$work/layers/platform/platform" "$work/layers/catalogue/platform" \
  "$work/layers/catalogue/catalogue" "$work/layers/ui/ui" "$work/layers/shell/ui"
printf '#include "base/text.h"\n' >"$work/src/base/text.h"
printf '#include "base/text.h"\n#include "platform/files.h"\n' >"$work/src/platform/files.cpp"
printf '#include "platform/files.h"\n' >"$work/src/platform/virtual/fake.h"
printf '#include "catalogue/list.h"\n#include "platform/files.h"\n' >"$work/src/catalogue/list.cpp"
printf '#include "ui/screen.h"\n' >"$work/src/ui/screen.cpp"
printf '#include "ui/screen.h"\n' >"$work/src/main.cpp"

failures=0
# expect WANT_STATUS TEXT...: runs the checker; its status must be WANT_STATUS
# and its output must hold every TEXT.
expect() {
  local want=$1
  shift
  local out status
  out=$(bash "$checker" "$work/src" "$work/layers" main.cpp=shell 2>&1)
  status=$?
  if [ $status != "$want" ]; then
    echo "expected status $want, got $status:"; echo "$out"; failures=$((failures + 1)); return
  fi
  for text in "$@"; do
    if ! grep -qF -- "$text" <<<"$out"; then
      echo "expected the output to hold: $text"; echo "$out"; failures=$((failures + 1))
    fi
  done
}

expect 0 "every quoted include"

# A folder below the platform's own, found beside the including file.
printf '#include "virtual/fake.h"\n' >>"$work/src/platform/files.cpp"
expect 1 'platform/files.cpp:3: includes "virtual/fake.h", but platform may not see folder virtual'
sed -i '3d' "$work/src/platform/files.cpp"

# A layer above, reached by climbing out of the folder.
printf '#include "../ui/screen.h"\n' >>"$work/src/catalogue/list.cpp"
expect 1 'catalogue/list.cpp:3: includes "../ui/screen.h" by climbing out of its folder'
sed -i '3d' "$work/src/catalogue/list.cpp"

# A layer above named plainly, a header named without a folder, and a main
# that reaches past the views given for it.
printf '#include "ui/screen.h"\n#include "list.h"\n' >>"$work/src/catalogue/list.cpp"
printf '#include "catalogue/list.h"\n' >>"$work/src/main.cpp"
expect 1 'catalogue/list.cpp:3: includes "ui/screen.h", but catalogue may not see folder ui' \
  'catalogue/list.cpp:4: includes "list.h" without the folder it is in' \
  'main.cpp:2: includes "catalogue/list.h", but shell may not see folder catalogue'
sed -i '3,4d' "$work/src/catalogue/list.cpp"
sed -i '2d' "$work/src/main.cpp"

# A folder of src/ that is no layer.
mkdir -p "$work/src/stray"
printf '\n' >"$work/src/stray/loose.h"
expect 1 "stray/loose.h: src/stray is not a layer"
rm -r "$work/src/stray"

expect 0 "every quoted include"
[ $failures = 0 ] && echo "include_folders.sh reports each hole"
exit $((failures != 0))
