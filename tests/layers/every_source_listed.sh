#!/usr/bin/env bash
# Every .cpp file of the tree is named in the CMake list of its folder: the
# libraries, tests and tools are built from explicit lists, and a file left
# out of them would be a link error at best and a test never run at worst.
# The files are those of the tree as it stands (a checkout, a tarball, or
# work not yet committed).
#   every_source_listed.sh SOURCE_DIR
set -u
root=$1
cd "$root" || exit 2
missing=0
while IFS= read -r file; do
  dir=$(dirname "$file") name=$(basename "$file")
  # The CMakeLists.txt that lists the folder: the nearest one above it.
  lists=()
  d=$dir
  while :; do
    [ -f "$d/CMakeLists.txt" ] && lists+=("$d/CMakeLists.txt")
    [ "$d" = . ] && break
    d=$(dirname "$d")
  done
  # Names are listed relative to a folder, so the name with as much of its
  # folder as a list may give it must appear as a word.
  found=no
  rel=$file
  while :; do
    if grep -qwF -- "$rel" "${lists[@]}"; then found=yes; break; fi
    [[ $rel == */* ]] || break
    rel=${rel#*/}
  done
  if [ $found = no ]; then
    echo "not in any CMake list: $file"
    missing=1
  fi
done < <(find src tests tools fuzz bench -name '*.cpp' | sort)
exit $missing
