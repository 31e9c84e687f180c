# The Debian package as `make package` builds it (CPack, here into a
# directory of the test's own): what lintian says of it (no error, no
# warning), its name, its control fields with the Depends that
# dpkg-shlibdeps read off the programs, its file list, its copyright and
# changelog, and the programs of its unpacked tree running.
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
if printf '%s\n' "$@" | grep -qx grimwell-vga; then
  wanted+=(libsdl2-2.0-0)
elif grep -q libsdl2 <<< "$depends"; then
  fail "Depends names SDL2 without grimwell-vga: $depends"
fi
for lib in "${wanted[@]}"; do
  grep -qE "(^|, )${lib//+/\\+} \(>= [^)]+\)(,|$)" <<< "$depends" || fail "Depends has no versioned $lib: $depends"
done
grep -q "libgtest\|libgmock\|libbenchmark" <<< "$depends" && fail "Depends names a test library: $depends"

# The files: the programs in /usr/games and no others, the manual pages
# compressed (grimwell-vga's a link to grimwell's), the demo catalogue whole
# (without its .gitignore), the README, copyright and changelog, the desktop
# entries, the icon in every size, the AppStream metadata and the
# completion, all under /usr.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|; s|/$||' | sort > "$tmp/files"
grep -v '^/usr' "$tmp/files" | grep -qv '^/$' && fail "files outside /usr: $(grep -v '^/usr' "$tmp/files" | grep -v '^/$')"
grep -q '^/usr/bin' "$tmp/files" && fail "the package has /usr/bin: $(grep '^/usr/bin' "$tmp/files")"
programs=$(grep '^/usr/games/.' "$tmp/files" | sed 's|^/usr/games/||')
[ "$programs" = "$(printf '%s\n' "$@" | sort)" ] || fail "/usr/games holds: $(echo $programs), expected: $*"
doc=/usr/share/doc/grimwell
expected=("$doc/README.md" "$doc/copyright" "$doc/changelog.gz" /usr/share/applications/grimwell.desktop
  /usr/share/icons/hicolor/scalable/apps/grimwell.svg /usr/share/bash-completion/completions/grimwell)
for size in 16 32 48 64 128 256; do expected+=("/usr/share/icons/hicolor/${size}x$size/apps/grimwell.png"); done
for page in "$source_dir"/docs/man/*.1; do expected+=("/usr/share/man/man1/$(basename "$page").gz"); done
for name in "$@"; do expected+=("/usr/share/bash-completion/completions/$name"); done
for file in "$source_dir"/data/demo/*; do
  # what printing from a demo in the source tree may have left is no part of it
  [ "$(basename "$file")" = PRINTER.OUT ] || expected+=("/usr/share/grimwell/demo/$(basename "$file")")
done
if printf '%s\n' "$@" | grep -qx grimwell-vga; then
  expected+=(/usr/share/applications/grimwell-vga.desktop /usr/share/man/man1/grimwell-vga.1.gz)
fi
for file in "${expected[@]}"; do
  grep -qx "$file" "$tmp/files" || fail "the package has no $file"
done
grep -q '/demo/\.' "$tmp/files" && fail "the package holds the demo's hidden files"
grep -q '^/usr/share/man/.*\.1$' "$tmp/files" && fail "uncompressed manual pages: $(grep '\.1$' "$tmp/files")"
[ "$(grep -c '^/usr/share/metainfo/.*\.metainfo\.xml$' "$tmp/files")" = 1 ] ||
  fail "not one AppStream file: $(grep metainfo "$tmp/files")"

# lintian: nothing above the informational, and the informational tags
# only where the overrides shipped beside the packaging give their reason.
if command -v lintian > /dev/null; then
  lintian --info --display-info --pedantic "$deb" > "$tmp/lintian" 2> "$tmp/lintian.err"
  status=$?
  grep -E '^[EWIP]:' "$tmp/lintian" > "$tmp/tags"
  [ -s "$tmp/tags" ] && fail "lintian: $(cat "$tmp/tags")"
  ((status == 0)) || fail "lintian exit status $status: $(grep -v 'root privileges' "$tmp/lintian.err")"
else
  fail "lintian is not installed (tools/install-deps test)"
fi

# Unpacked, each program runs and tells its version first; the index
# builder remakes the packaged demo's index.
dpkg -x "$deb" "$tmp/root" || die "dpkg -x failed"
for name in "$@"; do
  got=$("$tmp/root/usr/games/$name" --version 2>&1 | head -n 1)
  [ "$got" = "$name $version" ] || fail "$name --version in the unpacked tree: '$got'"
done
demo="$tmp/root/usr/share/grimwell/demo"
"$tmp/root/usr/games/grimwell-index" "$demo" "$tmp/made.idx" > /dev/null 2>&1 &&
  cmp -s "$tmp/made.idx" "$demo/SPELLS.IDX" || fail "the packaged grimwell-index does not remake SPELLS.IDX"

# The copyright file gives the licence of LICENSE word for word, and the
# changelog's last entry is this version.
licence_words() { tr -s ' \n' '\n\n' | grep -v '^\.\?$'; }
sed -n '/^Permission is hereby/,$p' "$source_dir/LICENSE" | licence_words > "$tmp/licence"
# the text after the last "License: Expat", the paragraph that holds it
awk '/^License: Expat$/ { text = ""; next } { text = text $0 "\n" } END { printf "%s", text }' \
  "$tmp/root$doc/copyright" | licence_words > "$tmp/copyright"
cmp -s "$tmp/licence" "$tmp/copyright" ||
  fail "the copyright's licence is not LICENSE's: $(diff "$tmp/licence" "$tmp/copyright" | head -n 5)"
top=$(zcat "$tmp/root$doc/changelog.gz" | head -n 1)
[[ $top == "grimwell ($version) "* ]] || fail "the changelog begins: $top"

((failures == 0)) || exit 1
echo "PASS package"
