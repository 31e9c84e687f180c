# The Debian package as `make package` builds it (CPack, here into a
# directory of the test's own): its name, its control fields with the
# Depends that dpkg-shlibdeps read off the programs, its file list, and the
# programs of its unpacked tree running.
#   bash package.sh BUILD_DIR SOURCE_DIR VERSION PROGRAM...
set -uo pipefail
build=$(realpath "${1:?the build directory}")
source_dir=$(realpath "${2:?the source directory}")
version=${3:?the version}
shift 3
tmp=$(mktemp -d "${TMPDIR:-/tmp}/grimwell-deb.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL (package): $*" >&2
  failures=$((failures + 1))
}
die() {
  fail "$*"
  exit 1
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out" > "$tmp/cpack.log" 2>&1 ||
  die "cpack failed: $(tail -n 20 "$tmp/cpack.log")"
deb="$tmp/out/grimwell_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || die "no $(basename "$deb"); cpack made: $(ls "$tmp/out")"

# The control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = grimwell ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
# Depends as dpkg-shlibdeps writes it: the libraries the programs link,
# each with its least version (the terminal backend needs only terminfo).
wanted=(libc6 libstdc++6 libgcc-s1 libtinfo6)
if printf '%s\n' "$@" | grep -qx grimwell-vga; then wanted+=(libsdl2-2.0-0); fi
for lib in "${wanted[@]}"; do
  grep -qE "(^|, )${lib//+/\\+} \(>= [^)]+\)(,|$)" <<< "$depends" || fail "Depends has no versioned $lib: $depends"
done
grep -q "libgtest\|libgmock\|libbenchmark" <<< "$depends" && fail "Depends names a test library: $depends"

# The files: the programs and no others, the manual pages, the demo
# catalogue whole (without its .gitignore) and the README, all under /usr.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|; s|/$||' | sort > "$tmp/files"
grep -v '^/usr' "$tmp/files" | grep -qv '^/$' && fail "files outside /usr: $(grep -v '^/usr' "$tmp/files" | grep -v '^/$')"
programs=$(grep '^/usr/bin/.' "$tmp/files" | sed 's|^/usr/bin/||')
[ "$programs" = "$(printf '%s\n' "$@" | sort)" ] || fail "/usr/bin holds: $(echo $programs), expected: $*"
expected=(/usr/share/doc/grimwell/README.md)
for page in "$source_dir"/docs/man/*.1; do expected+=("/usr/share/man/man1/$(basename "$page")"); done
for file in "$source_dir"/data/demo/*; do
  # what printing from a demo in the source tree may have left is no part of it
  [ "$(basename "$file")" = PRINTER.OUT ] || expected+=("/usr/share/grimwell/demo/$(basename "$file")")
done
for file in "${expected[@]}"; do
  grep -qx "$file" "$tmp/files" || fail "the package has no $file"
done
grep -q '/demo/\.' "$tmp/files" && fail "the package holds the demo's hidden files"

# Unpacked, each program runs and tells its version; the index builder
# remakes the packaged demo's index.
dpkg -x "$deb" "$tmp/root" || die "dpkg -x failed"
for name in "$@"; do
  got=$("$tmp/root/usr/bin/$name" --version 2>&1)
  [ "$got" = "$name $version" ] || fail "$name --version in the unpacked tree: '$got'"
done
demo="$tmp/root/usr/share/grimwell/demo"
"$tmp/root/usr/bin/grimwell-index" "$demo" "$tmp/made.idx" > /dev/null 2>&1 &&
  cmp -s "$tmp/made.idx" "$demo/SPELLS.IDX" || fail "the packaged grimwell-index does not remake SPELLS.IDX"

((failures == 0)) || exit 1
echo "PASS package"
