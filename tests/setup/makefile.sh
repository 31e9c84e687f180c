# The Makefile's own logic, with cmake, ctest, the programs and
# tools/install-deps as fakes that note what they are asked, in a directory
# of the test's own: install-deps runs first with the right group and stops
# everything when it fails; the build directory is configured afresh exactly
# when CMAKE_FLAGS change, always with warnings as errors; make run copies
# the demo once and starts there.
#   bash makefile.sh SOURCE_DIR
set -uo pipefail
source_dir=$(realpath "${1:?the source directory}")
tmp=$(mktemp -d "${TMPDIR:-/tmp}/grimwell-make.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL (makefile): $*" >&2
  failures=$((failures + 1))
}

work="$tmp/tree"
mkdir -p "$work/tools" "$work/data" "$tmp/bin"
cp "$source_dir/Makefile" "$work/"
cp -r "$source_dir/data/demo" "$work/data/demo"
log="$tmp/log"
# install-deps: notes its group, fails when told to.
cat > "$work/tools/install-deps" <<FAKE
#!/bin/bash
echo "install-deps \$*" >> "$log"
[ ! -e "$tmp/deps-fail" ]
FAKE
# cmake: a configure makes an empty cache (a package it did not find before
# is found now), a build makes programs that note how they were started.
cat > "$tmp/bin/cmake" <<FAKE
#!/bin/bash
if [ "\$1" = --build ]; then
  echo "build \$2" >> "$log"
  for p in grimwell grimwell-vga; do
    printf '#!/bin/bash\necho "%s \$* in \$(basename "\$PWD")" >> "$log"\n' "\$p" > "\$2/\$p"
    chmod +x "\$2/\$p"
  done
  exit 0
fi
dir=
args=()
while [ \$# -gt 0 ]; do
  case \$1 in
    -B) dir=\$2; shift ;;
    -S) shift ;;
    -G) shift ;;
    *) args+=("\$1") ;;
  esac
  shift
done
mkdir -p "\$dir"
[ -f "\$dir/CMakeCache.txt" ] && state=again || state=afresh
# Each argument in brackets, so that one holding blanks shows as one.
shown=
[ \${#args[@]} -gt 0 ] && shown=\$(printf ' [%s]' "\${args[@]}")
echo "configure \$dir \$state\$shown" >> "$log"
: > "\$dir/CMakeCache.txt"
FAKE
# emcmake: emscripten's wrapper, here only the cmake it runs.
cat > "$tmp/bin/emcmake" <<'FAKE'
#!/bin/bash
exec "$@"
FAKE
cat > "$tmp/bin/ctest" <<FAKE
#!/bin/bash
echo "ctest in \$(basename "\$PWD")" >> "$log"
FAKE
chmod +x "$work/tools/install-deps" "$tmp/bin/cmake" "$tmp/bin/emcmake" "$tmp/bin/ctest"

step() {  # step MAKE-ARGS... -> the log of this step in $got, make's status in $status
  : > "$log"
  (cd "$work" && PATH="$tmp/bin:$PATH" make --no-print-directory "$@" > "$tmp/make.out" 2>&1)
  status=$?
  got=$(cat "$log")
}
expect() {  # expect WHAT EXPECTED-LOG
  [ "$got" = "$2" ] || fail "$1: the steps were
$got
expected
$2"
}

step run
expect "make run, first" "install-deps run
configure build afresh [-DGRIMWELL_WERROR=ON]
build build
grimwell build/demo in tree"
[ "$status" = 0 ] || fail "make run: status $status: $(cat "$tmp/make.out")"
cmp -s "$work/build/demo/SPELLS.IDX" "$source_dir/data/demo/SPELLS.IDX" || fail "build/demo is no copy of the demo"

# What the user saved in build/demo stays; nothing is configured again.
echo mine > "$work/build/demo/MINE.IDX"
echo changed > "$work/build/demo/SPELL.INI"
step run
expect "make run, again" "install-deps run
build build
grimwell build/demo in tree"
[ "$(cat "$work/build/demo/MINE.IDX")" = mine ] || fail "make run lost a saved file"
[ "$(cat "$work/build/demo/SPELL.INI")" = changed ] || fail "make run copied the demo over the copy"

# CMAKE_FLAGS: new flags configure afresh (the cache goes), the same flags
# do not, and going back to none configures afresh again.
step build CMAKE_FLAGS=-DGRIMWELL_VGA=OFF
expect "new flags" "configure build afresh [-DGRIMWELL_WERROR=ON] [-DGRIMWELL_VGA=OFF]
build build"
step build CMAKE_FLAGS=-DGRIMWELL_VGA=OFF
expect "same flags" "build build"
step build
expect "flags taken away" "configure build afresh [-DGRIMWELL_WERROR=ON]
build build"
# A value quoted as the shell quotes it, single quotes included, reaches
# cmake as one argument, and the same flags again configure nothing.
step build "CMAKE_FLAGS=-DCMAKE_CXX_FLAGS='-O2 -g' -DX=\"it's\""
expect "quoted flags" "configure build afresh [-DGRIMWELL_WERROR=ON] [-DCMAKE_CXX_FLAGS=-O2 -g] [-DX=it's]
build build"
step build "CMAKE_FLAGS=-DCMAKE_CXX_FLAGS='-O2 -g' -DX=\"it's\""
expect "the same quoted flags" "build build"
step build
expect "quoted flags taken away" "configure build afresh [-DGRIMWELL_WERROR=ON]
build build"

# make test: the test group first; a cache in which SDL2 or GoogleTest was
# not found is configured again, since install-deps has just put them in.
printf 'SDL2_DIR:PATH=SDL2_DIR-NOTFOUND\n' > "$work/build/CMakeCache.txt"
step build
expect "make build leaves a cache without SDL2" "build build"
step test-plain
expect "make test-plain, SDL2 missing from the cache" "install-deps test
configure build again
build build
install-deps web
configure build-wasm afresh [-DCMAKE_BUILD_TYPE=Release] [-DGRIMWELL_TESTS=OFF] [-DGRIMWELL_SITE_DIR=$work/build-web]
build build-wasm
ctest in build"
printf 'GTest_DIR:PATH=GTest_DIR-NOTFOUND\n' > "$work/build/CMakeCache.txt"
step test-plain
expect "make test-plain, GoogleTest missing" "install-deps test
configure build again
build build
install-deps web
build build-wasm
ctest in build"
printf 'SDL2_DIR:PATH=SDL2_DIR-NOTFOUND\n' > "$work/build/CMakeCache.txt"
step run-vga
expect "make run-vga" "install-deps vga
configure build again
build build
grimwell-vga build/demo in tree"

# install-deps failing stops make before anything is built or run.
touch "$tmp/deps-fail"
step run
expect "install-deps fails" "install-deps run"
[ "$status" != 0 ] || fail "make run went on after install-deps failed"

((failures == 0)) || exit 1
echo "PASS makefile"
