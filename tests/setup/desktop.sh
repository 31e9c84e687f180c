# What the desktop finds of an install (`cmake --install` into a prefix of
# the test's own): the desktop entries, each valid and starting its program
# in the home catalogue; the icon in every size of the hicolor theme, drawn
# from one art, the one the README shows; and the AppStream metadata, valid
# offline, naming both entries, the README's screenshot and this release.
#   bash desktop.sh BUILD_DIR SOURCE_DIR VERSION PROGRAM...
set -uo pipefail
build=$(realpath "${1:?the build directory}")
source_dir=$(realpath "${2:?the source directory}")
version=${3:?the version}
shift 3
tmp=$(mktemp -d "${TMPDIR:-/tmp}/grimwell-desktop.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL (desktop): $*" >&2
  failures=$((failures + 1))
}
for tool in desktop-file-validate appstreamcli file; do
  command -v $tool > /dev/null || fail "$tool is not installed (tools/install-deps test)"
done
((failures == 0)) || exit 1
prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" > "$tmp/install.log" 2>&1 ||
  { fail "cmake --install failed: $(cat "$tmp/install.log")"; exit 1; }
share="$prefix/share"

# The checks find faults: an entry without Name fails, so does metadata
# without a summary.
printf '[Desktop Entry]\nType=Application\nExec=grimwell\n' > "$tmp/broken.desktop"
desktop-file-validate "$tmp/broken.desktop" > /dev/null 2>&1 && fail "desktop-file-validate let an entry without Name pass"
sed '/<summary>/d' "$share"/metainfo/*.metainfo.xml > "$tmp/broken.metainfo.xml"
appstreamcli validate --no-net "$tmp/broken.metainfo.xml" > /dev/null 2>&1 &&
  fail "appstreamcli let metadata without a summary pass"

# The entries: grimwell in a terminal, grimwell-vga in its window, both
# games of role play, both on the home catalogue and the icon.
entries=(grimwell)
printf '%s\n' "$@" | grep -qx grimwell-vga && entries+=(grimwell-vga)
[ "$(ls "$share/applications")" = "$(printf '%s.desktop\n' "${entries[@]}" | sort)" ] ||
  fail "share/applications holds: $(ls "$share/applications")"
key() { sed -n "s/^$2=//p" "$share/applications/$1.desktop"; }
for entry in "${entries[@]}"; do
  file="$share/applications/$entry.desktop"
  out=$(desktop-file-validate "$file" 2>&1) || fail "$entry.desktop: $out"
  [ -z "$out" ] || fail "$entry.desktop: $out"
  [ "$(key "$entry" Exec)" = "$entry --home-catalogue" ] || fail "$entry.desktop: Exec=$(key "$entry" Exec)"
  [ -x "$prefix/bin/$entry" ] || fail "$entry.desktop: no program $entry"
  [ "$(key "$entry" Icon)" = grimwell ] || fail "$entry.desktop: Icon=$(key "$entry" Icon)"
  [ "$(key "$entry" Categories)" = "Game;RolePlaying;" ] || fail "$entry.desktop: Categories=$(key "$entry" Categories)"
done
[ "$(key grimwell Terminal)" = true ] || fail "grimwell.desktop: Terminal=$(key grimwell Terminal)"
[[ ${entries[*]} != *grimwell-vga* || $(key grimwell-vga Terminal) == false ]] ||
  fail "grimwell-vga.desktop: Terminal=$(key grimwell-vga Terminal)"

# The icon: a PNG of each size and the SVG, the README's the 64x64 one.
icons="$share/icons/hicolor"
for size in 16 32 48 64 128 256; do
  png="$icons/${size}x$size/apps/grimwell.png"
  [[ $(file -b "$png") == "PNG image data, $size x $size,"* ]] || fail "$png: $(file -b "$png")"
done
cmp -s "$icons/64x64/apps/grimwell.png" "$source_dir/docs/grimwell-icon.png" ||
  fail "docs/grimwell-icon.png is not the icon make_icon draws now"
grep -qF "![grimwell](docs/grimwell-icon.png)" <<< "$(head -n 3 "$source_dir/README.md")" ||
  fail "the README's top does not show docs/grimwell-icon.png"
[[ $(file -b "$icons/scalable/apps/grimwell.svg") == *SVG* ]] || fail "the SVG icon: $(file -b "$icons/scalable/apps/grimwell.svg")"
# Every size is what make_icon draws from the one art now.
"$build/make_icon" "$source_dir/dist/icon/grimwell.art" "$tmp/icons" ||
  fail "make_icon failed"
for size in 16 32 48 64 128 256 scalable; do
  dir=${size}x$size ext=png
  [ $size = scalable ] && dir=scalable ext=svg
  cmp -s "$tmp/icons/$dir/apps/grimwell.$ext" "$icons/$dir/apps/grimwell.$ext" ||
    fail "the installed $dir icon is not what make_icon draws"
done

# The AppStream metadata.
metainfo=("$share"/metainfo/*.metainfo.xml)
[ ${#metainfo[@]} = 1 ] || fail "share/metainfo holds: $(ls "$share/metainfo")"
out=$(appstreamcli validate --no-net "${metainfo[0]}" 2>&1) || fail "appstreamcli: $out"
for entry in "${entries[@]}"; do
  grep -qF "<launchable type=\"desktop-id\">$entry.desktop</launchable>" "${metainfo[0]}" ||
    fail "the metadata does not launch $entry.desktop"
done
release_date=$(sed -n "s/.*<release version=\"$version\" date=\"\([0-9-]*\)\".*/\1/p" "${metainfo[0]}")
[ -n "$release_date" ] || fail "the metadata has no release $version"
# The release's date is the changelog's.
changelog_date=$(gzip -dc "$share/doc/grimwell/changelog.gz" | sed -n 's/^ -- .*  //p' | head -n 1)
[ "$(date -u -d "$changelog_date" +%F 2> /dev/null)" = "$release_date" ] ||
  fail "the metadata's release is of $release_date, the changelog's of '$changelog_date'"
screenshot=$(sed -n 's|.*<image>.*/\(docs/[^<]*\)</image>.*|\1|p' "${metainfo[0]}")
[ -n "$screenshot" ] && grep -qF "]($screenshot)" "$source_dir/README.md" ||
  fail "the metadata's screenshot '$screenshot' is not the README's"

((failures == 0)) || exit 1
echo "PASS desktop"
