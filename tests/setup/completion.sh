# The bash completion of the programs, installed (`cmake --install` into a
# prefix of the test's own) and found there by bash-completion's own loader,
# as it finds it for a user: for each command line, what Tab offers. Options of each program, the values of
# --order, directories for a DIR, .json files for the import, .IDX files for
# the export (with the directories, to go into one), in a directory of the
# test's own.
#   bash completion.sh BUILD_DIR PROGRAM...
set -uo pipefail
build=$(realpath "${1:?the build directory}")
shift
tmp=$(mktemp -d "${TMPDIR:-/tmp}/grimwell-completion.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
framework=/usr/share/bash-completion/bash_completion
[ -f "$framework" ] || {
  echo "FAIL (completion): bash-completion is not installed (tools/install-deps test)" >&2
  exit 1
}

cmake --install "$build" --prefix "$tmp/prefix" > "$tmp/install.log" 2>&1 || {
  echo "FAIL (completion): cmake --install failed: $(cat "$tmp/install.log")" >&2
  exit 1
}
mkdir "$tmp/home" "$tmp/work"
cd "$tmp/work" || exit 1
mkdir catalogue spells
touch list.json LIST.JSON notes.txt SPELLS.IDX old.idx

# offered LINE: what Tab offers at the end of LINE (a word is being begun
# when LINE ends in a blank), sorted, one a line.
offered() {
  HOME="$tmp/home" XDG_DATA_DIRS="$tmp/prefix/share" bash --norc --noprofile -c '
    source "$1" || exit 1
    line=$2
    read -ra COMP_WORDS <<< "$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line COMP_POINT=${#line}
    __load_completion "${COMP_WORDS[0]}" && complete -p "${COMP_WORDS[0]}" > /dev/null || exit 1
    _grimwell "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sort' \
    bash "$framework" "$1"
}

failures=0
# LINE | what Tab offers, blank-separated
while IFS='|' read -r line want; do
  [ -n "$line" ] || continue
  program=${line%% *}
  printf '%s\n' "$@" | grep -qx "$program" || continue
  got=$(offered "$line" | tr '\n' ' ' | sed 's/ $//')
  if [ "$got" != "$want" ]; then
    echo "FAIL (completion): '$line': offered '$got', expected '$want'" >&2
    failures=$((failures + 1))
  fi
done << 'CASES'
grimwell --|--help --home-catalogue --version
grimwell --h|--help --home-catalogue
grimwell |catalogue spells
grimwell sp|spells
grimwell catalogue |
grimwell --home-catalogue |
grimwell-vga --v|--version
grimwell-vga |catalogue spells
grimwell-index --|--help --list --order --version
grimwell-index --order |file level name
grimwell-index --order l|level
grimwell-index |catalogue spells
grimwell-index --order name |catalogue spells
grimwell-index catalogue |SPELLS.IDX catalogue old.idx spells
grimwell-import --|--append --class --help --version
grimwell-import --class |
grimwell-import --class wizard |LIST.JSON catalogue list.json spells
grimwell-import --class wizard list.json |catalogue spells
grimwell-import |LIST.JSON catalogue list.json spells
grimwell-import --append |LIST.JSON catalogue list.json spells
grimwell-import list.json |catalogue spells
grimwell-import -- list.json |catalogue spells
grimwell-export --|--help --spells --version
grimwell-export |SPELLS.IDX catalogue old.idx spells
grimwell-export --spells |catalogue spells
grimwell-export --spells catalogue |SPELLS.IDX catalogue old.idx spells
grimwell-export SPELLS.IDX |LIST.JSON catalogue list.json spells
grimwell-export SPELLS.IDX out.json |
CASES

((failures == 0)) || exit 1
echo "PASS completion"
