# Every manual page of docs/man renders without a single warning (groff
# -ww, and mandoc's lint where mandoc is installed), has the sections a
# reader looks for and documents --help and --version; grimwell.1 names
# every key of SPELL.INI.
#   bash man_pages.sh SOURCE_DIR
set -uo pipefail
source_dir=$(realpath "${1:?the source directory}")
tmp=$(mktemp -d "${TMPDIR:-/tmp}/grimwell-man.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL (man_pages): $*" >&2
  failures=$((failures + 1))
}

# groff's warnings for one page, empty when it renders cleanly.
groff_warnings() {
  LC_ALL=C.UTF-8 groff -ww -man -z "$1" 2>&1 || echo "groff exit status $?"
}

# A page as plain text, as man shows it, without bold or underline.
rendered() {
  LC_ALL=C.UTF-8 groff -man -Tutf8 -P-cbou "$1" 2> /dev/null
}

command -v groff > /dev/null || {
  echo "FAIL (man_pages): groff is not installed (tools/install-deps test)" >&2
  exit 1
}

# The check itself finds a fault: a page with an unknown macro warns.
printf '.TH BROKEN 1\n.SH NAME\nbroken \\- a page\n.XYZZY\n' > "$tmp/broken.1"
[ -n "$(groff_warnings "$tmp/broken.1")" ] || fail "groff -ww let an unknown macro pass"

pages=("$source_dir"/docs/man/*.1)
[ -e "${pages[0]}" ] || fail "no pages in docs/man"
for page in "${pages[@]}"; do
  name=$(basename "$page" .1)
  warnings=$(groff_warnings "$page")
  [ -z "$warnings" ] || fail "$name.1: groff: $warnings"
  if command -v mandoc > /dev/null; then
    lint=$(mandoc -T lint -W warning "$page" 2>&1)
    [ -z "$lint" ] || fail "$name.1: mandoc: $lint"
  fi
  text=$(rendered "$page")
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" EXAMPLES "SEE ALSO"; do
    grep -q "^$section\$" <<< "$text" || fail "$name.1: no $section section"
  done
  for option in "-h, --help" "-V, --version"; do
    grep -qF -- "$option" <<< "$text" || fail "$name.1: $option not documented"
  done
  grep -q "^ *$name\b" <<< "$text" || fail "$name.1: its NAME does not name $name"
done

# grimwell.1: every key of SPELL.INI and every exit status the program gives.
text=$(rendered "$source_dir/docs/man/grimwell.1")
for key in INDEX SPELLS PRINTER MAGICRATE GOTHIC MOUSE LPT1; do
  grep -qE "^ +$key( |\$)" <<< "$text" || fail "grimwell.1: SPELL.INI key $key not described"
done
for status in 0 1 2; do
  grep -qE "^ +$status( |\$)" <<< "$text" || fail "grimwell.1: exit status $status not described"
done

# The exit status of the abnormal end is the program's, 1 (it ends with the
# program's own message): told under 1 and nowhere else.
# Each status's paragraph is joined into one line first (words hyphenated
# across lines joined again).
abnormal_status=$(awk '/^EXIT STATUS$/ { on = 1; next } on && /^[A-Z]/ { on = 0 }
  on && /^ +[0-9]/ { status = $1 } on { text[status] = text[status] " " $0 }
  END { for (s in text) { t = text[s]; gsub(/\xe2\x80\x90 +/, "", t); gsub(/[ \t]+/, " ", t)
    if (t ~ /Abnormal program termination/) print s } }' <<< "$text" | sort -u | tr '\n' ' ')
abnormal_status=${abnormal_status% }
[ "$abnormal_status" = 1 ] || fail "grimwell.1: the abnormal end is told under status '$abnormal_status', not 1"
# A terminal smaller than 80x25 and the deliberate choices have their sections.
for section in "A SMALL TERMINAL" "DELIBERATE CHOICES" COPYRIGHT; do
  grep -q "^$section\$" <<< "$text" || fail "grimwell.1: no $section section"
done

((failures == 0)) || exit 1
echo "PASS man_pages"
