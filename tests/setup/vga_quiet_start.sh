# grimwell-vga started as a user starts it, on SDL's offscreen video and
# with SDL left to find a sound device itself (this machine may have none):
# nothing on the terminal, neither standard output nor standard error, up to
# the moment it reads SPELL.INI, which comes after the window and its sound
# are open. SPELL.INI is a FIFO, so the test knows that moment without a
# clock.
#   bash vga_quiet_start.sh GRIMWELL_VGA
set -uo pipefail
program=$(realpath "${1:?grimwell-vga}")
tmp=$(mktemp -d "${TMPDIR:-/tmp}/grimwell-quiet.XXXXXX")
pid=
trap '[ -n "$pid" ] && kill -KILL "$pid" 2> /dev/null; rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL (vga_quiet_start): $*" >&2
  exit 1
}

mkdir "$tmp/catalogue"
mkfifo "$tmp/catalogue/SPELL.INI"
env -u SDL_AUDIODRIVER SDL_VIDEODRIVER=offscreen "$program" "$tmp/catalogue" \
  > "$tmp/out" 2> "$tmp/err" < /dev/null &
pid=$!
# Opening the FIFO waits for the program to open it; the time limit only
# ends a test whose program never gets there.
timeout 60 bash -c 'exec 3> "$1"' bash "$tmp/catalogue/SPELL.INI" ||
  fail "grimwell-vga never read SPELL.INI: $(cat "$tmp/err")"
kill -TERM "$pid"
wait "$pid"
pid=
[ -s "$tmp/err" ] && fail "standard error has: $(cat "$tmp/err")"
[ -s "$tmp/out" ] && fail "standard output has: $(cat "$tmp/out")"
echo "PASS vga_quiet_start"
