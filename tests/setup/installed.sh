# `cmake --install` into a prefix of the test's own: the programs, the manual
# pages, the demo catalogue and the README land where they belong; the
# installed grimwell, started from another directory with the installed demo
# as DIR, loads its index in a terminal; and --home-catalogue makes ~/spells
# from the installed demo on the first start and leaves it alone after.
#   bash installed.sh BUILD_DIR SOURCE_DIR PROGRAM...
# PROGRAM: the names of the programs to be installed, and no others.
source "$(dirname "$0")/../e2e/lib.sh"
build=$(realpath "${1:?the build directory}")
e2e_init "$build/grimwell" "$2"
shift 2
prefix="$E2E_TMP/prefix"
cmake --install "$build" --prefix "$prefix" > "$E2E_TMP/install.log" 2>&1 ||
  e2e_fail "cmake --install failed: $(cat "$E2E_TMP/install.log")"

# The programs, each runnable, and nothing else in bin/.
for name in "$@"; do
  [ -x "$prefix/bin/$name" ] || e2e_fail "bin/$name is not installed"
done
[ "$(ls "$prefix/bin" | sort)" = "$(printf '%s\n' "$@" | sort)" ] ||
  e2e_fail "bin/ holds: $(ls "$prefix/bin" | tr '\n' ' '), expected: $*"

# Every manual page of docs/man, as written, compressed; grimwell-vga's is
# grimwell's.
unzipped() { gzip -dc "$1" 2> /dev/null; }
for page in "$SOURCE_DIR"/docs/man/*.1; do
  unzipped "$prefix/share/man/man1/$(basename "$page").gz" | cmp -s "$page" - ||
    e2e_fail "share/man/man1/$(basename "$page").gz is not docs/man/$(basename "$page")"
done
[ -f "$prefix/share/man/man1/grimwell.1.gz" ] || e2e_fail "no grimwell.1.gz"
[ -f "$prefix/share/man/man1/grimwell-index.1.gz" ] || e2e_fail "no grimwell-index.1.gz"
if [ -x "$prefix/bin/grimwell-vga" ]; then
  unzipped "$prefix/share/man/man1/grimwell-vga.1.gz" | cmp -s "$SOURCE_DIR/docs/man/grimwell.1" - ||
    e2e_fail "grimwell-vga.1.gz does not give grimwell.1"
fi

# The demo catalogue whole, and the README.
diff -r --exclude=".*" --exclude=PRINTER.OUT "$SOURCE_DIR/data/demo" "$prefix/share/grimwell/demo" > "$E2E_TMP/diff" ||
  e2e_fail "share/grimwell/demo differs from data/demo: $(head -n 5 "$E2E_TMP/diff")"
cmp -s "$SOURCE_DIR/README.md" "$prefix/share/doc/grimwell/README.md" ||
  e2e_fail "share/doc/grimwell/README.md is not the README"

# From a directory of its own, the installed index builder remakes the
# installed demo's index byte for byte, reading only the installed files.
elsewhere="$E2E_TMP/elsewhere"
mkdir "$elsewhere"
(cd "$elsewhere" && "$prefix/bin/grimwell-index" "$prefix/share/grimwell/demo" made.idx) \
  > "$E2E_TMP/index.log" 2>&1 || e2e_fail "grimwell-index failed: $(cat "$E2E_TMP/index.log")"
cmp -s "$elsewhere/made.idx" "$prefix/share/grimwell/demo/SPELLS.IDX" ||
  e2e_fail "the installed grimwell-index does not remake SPELLS.IDX"
rm "$elsewhere/made.idx"

# The installed grimwell, started elsewhere with DIR: the index loads.
e2e_start "$elsewhere" "$prefix/bin/grimwell" "$prefix/share/grimwell/demo"
e2e_wait_main_menu
e2e_load_index 64
e2e_expect_row 6 "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║ MAGE LIGHT"
e2e_quit
[ -z "$(ls -A "$elsewhere")" ] || e2e_fail "the run left files where it started: $(ls -A "$elsewhere")"

# --home-catalogue: the first start makes ~/spells, a copy of the installed
# demo that is the user's to change, and loads from it.
home="$E2E_TMP/home"
mkdir "$home"
chmod -R a-w "$prefix/share/grimwell/demo"  # as a package installs it for a user
e2e_stop
e2e_start "$elsewhere" /usr/bin/env HOME="$home" "$prefix/bin/grimwell" --home-catalogue
e2e_wait_main_menu
e2e_load_index 64
e2e_quit
diff -r "$prefix/share/grimwell/demo" "$home/spells" > "$E2E_TMP/diff" ||
  e2e_fail "~/spells is not the demo: $(head -n 5 "$E2E_TMP/diff")"
[ -z "$(find "$home/spells" ! -perm -u+w)" ] || e2e_fail "~/spells has files the user cannot change"
[ "$(stat -c %a "$home/spells")" = "$(stat -c %a "$prefix/share/grimwell/demo" | sed 's/^5/7/')" ] ||
  e2e_fail "~/spells has mode $(stat -c %a "$home/spells"), the demo $(stat -c %a "$prefix/share/grimwell/demo")"
[ "$(ls -A "$home")" = spells ] || e2e_fail "the home holds: $(ls -A "$home")"
# A later start keeps what is there, even an emptied index.
: > "$home/spells/SPELLS.IDX"
e2e_stop
e2e_start "$elsewhere" /usr/bin/env HOME="$home" "$prefix/bin/grimwell" --home-catalogue
e2e_wait_main_menu
e2e_type "B"  # nothing loaded: Bye quits at once
e2e_wait_exit 10
e2e_expect_exit 0
[ ! -s "$home/spells/SPELLS.IDX" ] || e2e_fail "a second start wrote over ~/spells"
chmod -R u+w "$prefix/share/grimwell/demo"
# A staged install (DESTDIR, as a packager makes one): the same tree under
# the stage, and nothing of it at the prefix itself.
stage="$E2E_TMP/stage"
staged_prefix="$E2E_TMP/staged-prefix"
DESTDIR="$stage" cmake --install "$build" --prefix "$staged_prefix" > "$E2E_TMP/stage.log" 2>&1 ||
  e2e_fail "cmake --install with DESTDIR failed: $(cat "$E2E_TMP/stage.log")"
[ ! -e "$staged_prefix" ] || e2e_fail "the staged install wrote to its prefix itself"
(cd "$prefix" && find . | sort) > "$E2E_TMP/tree"
(cd "$stage$staged_prefix" 2>/dev/null && find . | sort) > "$E2E_TMP/staged-tree"
cmp -s "$E2E_TMP/tree" "$E2E_TMP/staged-tree" ||
  e2e_fail "the staged tree differs: $(diff "$E2E_TMP/tree" "$E2E_TMP/staged-tree" | head -n 5)"
echo "PASS installed"
