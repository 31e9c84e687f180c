#!/usr/bin/env bash
# Whether a layer can include a header: compiles a one-line file that
# includes it with the layer's include path and nothing else (the compiler
# and that path as the build gives them to the layer's own sources).
#   check_include.sh COMPILER INCLUDE_DIRS HEADER sees|blind
# "sees": the file must compile. "blind": it must fail, and fail because
# the header is not found (not for any other reason).
set -u
compiler=$1 include_dirs=$2 header=$3 expect=$4
source "$(dirname "$0")/../support/compile_probe.sh"
printf '#include "%s"\n' "$header" >"$work/probe.cpp"
compile_probe "$compiler" "$include_dirs" "$work/probe.cpp"
case $expect in
  sees)
    [ $compiled = yes ] && exit 0
    echo "expected $header to compile with ${include_dirs}:"; cat "$work/out"; exit 1 ;;
  blind)
    if [ $compiled = yes ]; then
      echo "expected $header NOT to be found with ${include_dirs}, but it compiled"; exit 1
    fi
    if grep -q "$header: No such file or directory\|'$header' file not found" "$work/out"; then
      exit 0
    fi
    echo "expected $header not to be found; the compiler failed otherwise:"; cat "$work/out"; exit 1 ;;
esac
echo "unknown expectation $expect"; exit 2
