# grimwell-vga keeps the terminal program's promises on signals, in a real
# window on a virtual X display (Xvfb), typed at with xdotool:
#  - SIGTERM in the middle of a save (held at its fsync by gdb, so the
#    moment is sure) ends the program with 143 and leaves no temporary file;
#  - SIGTERM and SIGHUP in the middle of a Write of 200,000 spells end it
#    with 143 and 129, the run unfinished and its temporary file gone;
#  - SIGTERM while a spooler that never ends takes the names ends it with
#    143, and the spooler job with it;
#  - Ctrl-Z in the shell that started it stops it, and fg brings it back
#    with the window as it was, answering keys.
# The program is waited for, not the clock: a step is taken once its main
# thread sleeps in its wait for an event (vga_wait_idle).
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

VGA="$(dirname "$GRIMWELL")/grimwell-vga"
[ -x "$VGA" ] || { echo "SKIP window_signals: grimwell-vga is not built (no SDL2)"; exit 77; }
for tool in Xvfb xdotool xwd gdb; do
  command -v "$tool" >/dev/null 2>&1 ||
    { echo "SKIP window_signals: $tool is not installed (tools/install-deps test)"; exit 77; }
done

# --- the virtual display, a free one of its own ---
mkfifo "$E2E_TMP/display.fifo"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$E2E_TMP/display.fifo" \
  >"$E2E_TMP/xvfb.log" 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; e2e_cleanup' EXIT
read -r -t 30 display <"$E2E_TMP/display.fifo" || e2e_fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
export DISPLAY=":$display"
# Xvfb names its display once it has the socket; a loaded machine may take
# a while longer before a client's connection is taken: until one is.
deadline=$((SECONDS + 30))
until xdotool getdisplaygeometry >/dev/null 2>&1; do
  ((SECONDS <= deadline)) || e2e_fail "Xvfb takes no connection: $(cat "$E2E_TMP/xvfb.log")"
  sleep 0.05
done
# The window drawn in software on X's framebuffer, with no sound device.
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
export SDL_FRAMEBUFFER_ACCELERATION=0

# The program in the pane's session, started there directly or by a shell.
vga_pid() {
  local pane
  pane=$(e2e_tmux display -p -t "$E2E_SESSION" '#{pane_pid}')
  pgrep -n -x grimwell-vga -s "$(ps -o sid= -p "$pane" | tr -d ' ')"
}

# Until the program's main thread sleeps in poll(2) with a time limit, its
# wait for the next event or blink, at three looks in a row: the program
# has done what the last key asked and waits for the next.
vga_wait_idle() {
  local pid=$1 seconds=${2:-30} calm=0 nr timeout state
  local deadline=$((SECONDS + seconds))
  while ((SECONDS <= deadline)); do
    read -r nr _ _ timeout _ <"/proc/$pid/syscall" 2>/dev/null || e2e_fail "the program has gone"
    read -r _ _ state _ <"/proc/$pid/stat"
    if [ "$state" = S ] && [ "$nr" = 7 ] && [ "$timeout" != 0x0 ]; then
      ((++calm >= 3)) && return 0
    else
      calm=0
    fi
    sleep 0.02
  done
  e2e_fail "the program never came to wait for a key"
}

# The program's window, once it is open; nothing when the program ended
# first because the X server refused its connection (below).
vga_window() {
  local id deadline=$((SECONDS + 20))
  while ((SECONDS <= deadline)); do
    id=$(xdotool search --name '^grimwell' 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    e2e_screen | grep -q 'x11 not available' && return 0
    sleep 0.1
  done
  e2e_fail "the window never opened"
}

# Xvfb on a loaded machine now and then refuses a client's connection at
# once (connect(2) answers EAGAIN: 36 of 300 XOpenDisplay calls in a row at
# a load of 27), and SDL then says "x11 not available". That is the X
# server's doing, not the program's: such a start is tried again, up to
# five times.
vga_refused() {
  e2e_screen | grep -q 'x11 not available'
}

# Starts grimwell-vga in DIR (in tmux, which notes its exit code), waits for
# its window and for it to wait at the main menu.
vga_start() {
  local try
  for try in 1 2 3 4 5; do
    e2e_stop
    e2e_start "$1" "$VGA"
    window=$(vga_window)
    [ -n "$window" ] && break
    vga_refused || e2e_fail "the window never opened"
  done
  [ -n "$window" ] || e2e_fail "the X server refused the program five times"
  pid=$(vga_pid)
  [ -n "$pid" ] || e2e_fail "no program process"
  xdotool windowfocus --sync "$window" || e2e_fail "cannot give the window the keyboard"
  vga_wait_idle "$pid"
}

# Types keys into the window (xdotool key names), waiting for the program
# after each.
vga_keys() {
  local key
  for key in "$@"; do
    xdotool key --clearmodifiers "$key" || e2e_fail "cannot type $key"
    vga_wait_idle "$pid"
  done
}

# Types text, waiting for the program after each character.
vga_type() {
  local text=$1 i
  for ((i = 0; i < ${#text}; i++)); do
    xdotool type --clearmodifiers -- "${text:i:1}" || e2e_fail "cannot type ${text:i:1}"
    vga_wait_idle "$pid"
  done
}

vga_load_index() {
  vga_type "FLspells"
  vga_keys Return Return
}

# The window's picture, as X has it.
vga_picture() {
  xwd -id "$window" -silent >"$1" || e2e_fail "cannot take the window's picture"
}

expect_no_temporary() {
  compgen -G "$1/.*.tmp*" >/dev/null && e2e_fail "$2 left a temporary file: $(ls -a "$1")"
  return 0
}

spells=200000
last=$(printf 'SPELL %07d' "$spells")
cat="$E2E_TMP/cat"
e2e_make_catalogue "$cat" "$spells"

# --- a save caught at its fsync ---
vga_start "$cat"
vga_load_index
vga_type "FS"
vga_type "NEW"
gdb -p "$pid" -batch -ex 'set pagination off' -ex 'break fsync' -ex 'continue' \
  -ex "shell ls -a $(printf '%q' "$cat") > $(printf '%q' "$E2E_TMP/at_fsync")" -ex 'signal SIGTERM' \
  >"$E2E_TMP/gdb.log" 2>&1 &
gdb_pid=$!
# Once gdb holds the program and has let it go on, it is back in its wait.
deadline=$((SECONDS + 30))
until grep -q '^TracerPid:[[:space:]]*[1-9]' "/proc/$pid/status" || ((SECONDS > deadline)); do
  sleep 0.05
done
vga_wait_idle "$pid"
xdotool key Return
wait "$gdb_pid"
grep -q '\.NEW\.IDX\.tmp' "$E2E_TMP/at_fsync" 2>/dev/null ||
  e2e_fail "the save was not caught with its temporary file: $(tail -5 "$E2E_TMP/gdb.log")"
e2e_wait_exit 10
e2e_expect_exit 143
[ -e "$cat/NEW.IDX" ] && e2e_fail "the save caught midway put NEW.IDX in place"
expect_no_temporary "$cat" "SIGTERM during a save"

# --- a Write of 200,000 descriptions or names, caught midway ---
written() {
  cat "$cat/$1" "$cat/.$1".tmp* 2>/dev/null
}
# Descriptions both times: 200,000 names go out in a few large writes,
# too fast to be caught midway by a look every 20 ms.
for case in "TERM d TERM.TXT" "HUP d HUP.TXT"; do
  read -r signal content file <<<"$case"
  vga_start "$cat"
  vga_load_index
  vga_type "mta"
  vga_type "wd$content"
  vga_type "$file"
  xdotool key Return
  deadline=$((SECONDS + 20))
  while [ -z "$(written "$file" | head -c 1)" ] && ((SECONDS <= deadline)); do sleep 0.02; done
  [ -n "$(written "$file" | head -c 1)" ] || e2e_fail "the Write run never began"
  kill -STOP "$pid"
  written "$file" | grep -qF "$last" && e2e_fail "the run was over too soon to be caught"
  kill -s "$signal" "$pid"
  kill -CONT "$pid"
  e2e_wait_exit 5
  e2e_expect_exit $((128 + $(kill -l "$signal")))
  written "$file" | grep -qF "$last" && e2e_fail "the run went on to its end after SIG$signal"
  expect_no_temporary "$cat" "SIG$signal during a Write"
done

# --- a spooler that never ends ---
bin="$E2E_TMP/bin"
mkdir -p "$bin"
printf '#!/bin/sh\necho $$ > "%s/lp.pid"\nexec sleep 3600\n' "$E2E_TMP" >"$bin/lp"
chmod 755 "$bin/lp"
demo="$E2E_TMP/demo"
e2e_copy_demo "$demo"
sed -i 's/^LPT1=.*/LPT1=lp\r/' "$demo/SPELL.INI"
PATH="$bin:$PATH" vga_start "$demo"
vga_load_index
vga_type "mta"
vga_type "wp"
xdotool key n
deadline=$((SECONDS + 10))
while [ ! -s "$E2E_TMP/lp.pid" ] && ((SECONDS <= deadline)); do sleep 0.05; done
[ -s "$E2E_TMP/lp.pid" ] || e2e_fail "the spooler never started"
lp_pid=$(cat "$E2E_TMP/lp.pid")
kill -TERM "$pid"
e2e_wait_exit 5
e2e_expect_exit 143
deadline=$((SECONDS + 5))
while kill -0 "$lp_pid" 2>/dev/null && ((SECONDS <= deadline)); do sleep 0.05; done
! kill -0 "$lp_pid" 2>/dev/null || e2e_fail "the spooler job outlived the program"

# --- Ctrl-Z from the shell that started it, and fg ---
e2e_stop
e2e_start "$demo" /bin/bash --norc --noprofile -i
e2e_shell_line "PS1='shell\$ '"
e2e_wait_for 'shell$'
for try in 1 2 3 4 5; do
  e2e_shell_line "$(printf '%q' "$VGA")"
  window=$(vga_window)
  [ -n "$window" ] && break
  vga_refused || e2e_fail "the window never opened"
  e2e_shell_line clear
  e2e_wait_gone 'x11 not available'
done
[ -n "$window" ] || e2e_fail "the X server refused the program five times"
pid=$(vga_pid)
[ -n "$pid" ] || e2e_fail "no program process"
xdotool windowfocus --sync "$window" || e2e_fail "cannot give the window the keyboard"
vga_wait_idle "$pid"
vga_load_index
vga_keys Down Down Return  # a tag: something on the screen worth bringing back
vga_picture "$E2E_TMP/before.xwd"

e2e_send C-z
e2e_wait_for "Stopped"
e2e_wait_for 'shell$'
[ "$(ps -o stat= -p "$pid" | cut -c1)" = T ] || e2e_fail "the program is not stopped"
# Taken off the display and put back while stopped, the window has lost
# its picture; the program must draw it again.
xdotool windowunmap --sync "$window" && xdotool windowmap --sync "$window" ||
  e2e_fail "cannot take the window off the display"
vga_picture "$E2E_TMP/stopped.xwd"
cmp -s "$E2E_TMP/before.xwd" "$E2E_TMP/stopped.xwd" && e2e_fail "the window kept its picture off the display"
e2e_shell_line "fg"
vga_wait_idle "$pid"
vga_picture "$E2E_TMP/after.xwd"
cmp -s "$E2E_TMP/before.xwd" "$E2E_TMP/after.xwd" || e2e_fail "fg did not bring the window back as it was"

# Still at work: the tag goes off again.
vga_keys Return
vga_picture "$E2E_TMP/untagged.xwd"
cmp -s "$E2E_TMP/before.xwd" "$E2E_TMP/untagged.xwd" && e2e_fail "the program does not answer keys after fg"
kill -TERM "$pid"
e2e_wait_for 'shell$'
echo "PASS window_signals"
