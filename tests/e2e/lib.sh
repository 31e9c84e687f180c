# Helpers for the end-to-end tests: the real program in a tmux server of its
# own, typed at one key at a time, its screen read back as text.
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_init "$@"                  # $1 the grimwell binary, $2 the source dir
#   e2e_start DIR PROGRAM [ARG...] # 80x25 unless E2E_COLS / E2E_ROWS say else
#   e2e_send KEY...                # tmux key names (Up, Enter, Escape, C-c, F1),
#                                  # each once the program waits for a key,
#                                  # and waited for until it waits again
#   e2e_type TEXT                  # literal characters, each waited for so
#   e2e_send_raw HEX...            # bytes as a terminal sends them, waited for so
#   e2e_send_busy KEY...           # keys for a program at work (a long run):
#                                  # sent without waiting for its key wait
#   e2e_wait_idle                  # until the program waits for a key
#   e2e_wait_for TEXT [SECONDS]    # until the screen shows TEXT (10 s)
#   e2e_wait_gone TEXT [SECONDS]   # until it no longer does
#   e2e_wait_screen TEXT [SECONDS] # until the screen is TEXT
#   e2e_marker                     # Ctrl-C and its bell: once it rang, all
#                                  # the program drew before is on the screen
#   e2e_marked_screen              # the screen, after the marker
#   e2e_bells                      # the bells the program has rung so far
#   e2e_wait_bells N [SECONDS]     # until more than N bells have rung
#   e2e_screen                     # the screen as text, one line per row
#   e2e_row N                      # row N (1-based)
#   e2e_expect_row N TEXT          # until row N begins with TEXT (10 s)
#   e2e_resize COLS ROWS           # and waits for the program to redraw
#   e2e_wait_exit [SECONDS]        # until the program has ended
#   e2e_expect_exit CODE
#   e2e_expect_restored            # cursor shown, no alternate screen, modes
#                                  # as before, mouse reporting off, colours
#                                  # reset, no stray output
#   e2e_fail MESSAGE
#   e2e_make_catalogue DIR N       # N made-up spells of level 1 in DIR, their
#                                  # index DIR/SPELLS.IDX and a SPELL.INI
#   e2e_copy_demo DIR              # a copy of the demo catalogue in DIR
#   e2e_wait_main_menu             # until the main menu line shows
#   e2e_load_index N [SECONDS]     # File, Load index, "spells": until "N
#                                  # spells loaded." (10 s), answered and gone
#   e2e_program_pid                # the program's process (the pane's child)
#   e2e_stop                       # ends the server and forgets the run, so
#                                  # that e2e_start starts afresh
#   e2e_quit                       # Bye answered Y at the main menu: the
#                                  # program ends with 0, the terminal restored
#
# The server, its socket and the scratch directory go when the script ends.
# Every helper fails the test (exit 1, with the screen) when it cannot do
# what it says.
#
# Keys wait for the program, not for the clock. The program drops keys typed
# ahead of its key wait, so each key is sent once the program is blocked in
# that wait (ppoll with no time limit, as /proc/PID/syscall shows), and the
# next one once it has run for this key and is back there, its CPU time
# unchanged for a moment. Where /proc/PID/syscall cannot be read, blocked in
# a poll is taken for the key wait, and a pause longer than the key parser's
# Esc timeout follows Esc (a lone Esc is told from a sequence by that wait).
# What the program drew then reaches tmux through the terminal, a little
# later: checks of the screen wait until it shows what they look for, and a
# check that something did not happen sends the marker first.

E2E_COLS=${E2E_COLS:-80}
E2E_ROWS=${E2E_ROWS:-25}
# How long the program may take to come back to its key wait (a load of
# 200,000 spells under the sanitizers on a busy machine).
E2E_IDLE_SECONDS=${E2E_IDLE_SECONDS:-60}
# Longer than the program's Esc timeout, so a key after Esc is not Alt-key.
E2E_ESC_PAUSE=${E2E_ESC_PAUSE:-0.25}
# no for a program that never blocks in a key wait (the terminal tryout
# polls): its keys are waited for by what they show.
E2E_KEY_WAIT=${E2E_KEY_WAIT:-yes}
# ppoll's number, for reading /proc/PID/syscall.
case $(uname -m) in
  aarch64) E2E_PPOLL=73 ;;
  *) E2E_PPOLL=271 ;;
esac

# Box drawing and the code page's other characters need a UTF-8 locale, in
# tmux and in the program.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset COLORTERM

e2e_init() {
  GRIMWELL=$(realpath -m "${1:?the grimwell binary}")
  SOURCE_DIR=$(realpath -m "${2:?the source directory}")
  E2E_SOCKET="grimwell-e2e-$$-$RANDOM"
  E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/grimwell-e2e.XXXXXX")
  E2E_SESSION=e2e
  E2E_NAME=$(basename "$0" .sh)
  trap e2e_cleanup EXIT
  command -v tmux >/dev/null 2>&1 || e2e_fail "tmux is not installed"
}

e2e_tmux() {
  tmux -u -L "$E2E_SOCKET" -f /dev/null "$@"
}

e2e_cleanup() {
  local socket
  socket=$(e2e_tmux display -p '#{socket_path}' 2>/dev/null)
  e2e_tmux kill-server >/dev/null 2>&1
  [ -n "$socket" ] && rm -f "$socket"
  rm -rf "$E2E_TMP"
}

e2e_fail() {
  echo "FAIL ($E2E_NAME): $*" >&2
  if e2e_tmux has-session -t "$E2E_SESSION" 2>/dev/null; then
    echo "--- screen ---" >&2
    e2e_tmux capture-pane -p -t "$E2E_SESSION" >&2
    echo "--------------" >&2
  fi
  exit 1
}

# The program runs inside a small wrapper that notes the terminal modes
# before and after, and its exit code, then waits so the pane stays to be
# looked at.
e2e_start() {
  local dir=${1:?directory}
  shift
  [ -d "$dir" ] || e2e_fail "no directory $dir"
  [ -x "$1" ] || e2e_fail "no program $1"
  local program
  program=$(realpath "$1")
  shift
  set -- "$program" "$@"
  # The process the keys go to: this program, or grimwell started from the
  # shell in the pane (as the kernel names it, 15 characters at most).
  if [ "$(basename "$program")" = bash ]; then
    E2E_PROGRAM_NAME=$(basename "$GRIMWELL")
  else
    E2E_PROGRAM_NAME=$(basename "$program")
  fi
  E2E_PROGRAM_NAME=${E2E_PROGRAM_NAME:0:15}
  E2E_PID=
  E2E_PANE_PID=
  local wrapper="$E2E_TMP/run.sh"
  {
    echo 'out=$1; shift'
    echo 'stty -g > "$out/stty.before"'
    echo '"$@"'
    echo 'echo $? > "$out/exit.tmp"'
    echo 'stty -g > "$out/stty.after"'
    echo 'printf "e2e-after\n"'
    echo 'mv "$out/exit.tmp" "$out/exit.code"'
    echo 'exec sleep 3600'
  } > "$wrapper"
  local cmd
  cmd=$(printf '%q ' bash "$wrapper" "$E2E_TMP" "$@")
  e2e_tmux new-session -d -x "$E2E_COLS" -y "$E2E_ROWS" -s "$E2E_SESSION" -c "$dir" "$cmd" ||
    e2e_fail "cannot start tmux"
  e2e_tmux set-option -t "$E2E_SESSION" remain-on-exit on >/dev/null
  # Everything the pane shows, as bytes: the bells are counted there.
  e2e_tmux pipe-pane -t "$E2E_SESSION" -o "cat >> $(printf '%q' "$E2E_TMP/output.bin")" ||
    e2e_fail "cannot keep the pane's output"
}

# Sets E2E_PID to the program's process, or to nothing when it does not run
# (not yet started from the shell, or ended).
e2e_find_program() {
  if [ -n "$E2E_PID" ]; then
    local comm
    { read -r comm < "/proc/$E2E_PID/comm"; } 2>/dev/null && [ "$comm" = "$E2E_PROGRAM_NAME" ] &&
      return 0
  fi
  [ -n "$E2E_PANE_PID" ] || E2E_PANE_PID=$(e2e_tmux display -p -t "$E2E_SESSION" '#{pane_pid}')
  # The pane's process leads a session of its own, the program's too.
  E2E_PID=$(pgrep -s "$E2E_PANE_PID" -x "$E2E_PROGRAM_NAME" | head -1)
}

# Reads the program's state: E2E_GONE (1 when it has ended), E2E_AWAY (1
# when it is stopped, or not the terminal's foreground: the keys go to the
# shell), E2E_RUNS (its voluntary context switches: one more each time it
# blocks), E2E_CPU (its user and system time) and E2E_IN_KEY_WAIT (1 when it
# is blocked in its wait for a key).
e2e_sample() {
  local pid=$1 line key value
  local -a f
  E2E_GONE=1 E2E_AWAY=0 E2E_IN_KEY_WAIT=0 E2E_RUNS=0
  { read -r line < "/proc/$pid/stat"; } 2>/dev/null || return 0
  # The fields after the command name: state, ppid, pgrp, session, tty,
  # the terminal's foreground group, ..., utime and stime.
  read -r -a f <<< "${line##*) }"
  case ${f[0]} in
    Z | X) return 0 ;;
    T | t) E2E_AWAY=1 ;;
  esac
  E2E_GONE=0
  [ "${f[2]}" = "${f[5]}" ] || E2E_AWAY=1
  E2E_CPU=$((f[11] + f[12]))
  while read -r key value; do
    if [ "$key" = voluntary_ctxt_switches: ]; then
      E2E_RUNS=$value
      break
    fi
  done < "/proc/$pid/status"
  [ "${f[0]}" = S ] || return 0
  if { read -r -a f < "/proc/$pid/syscall"; } 2>/dev/null; then
    E2E_IDLE_BY=syscall
    # ppoll(fds, nfds, timeout = NULL, ...)
    [ "${f[0]}" = "$E2E_PPOLL" ] && [ "${f[3]}" = 0x0 ] && E2E_IN_KEY_WAIT=1
  else
    E2E_IDLE_BY=wchan
    { read -r line < "/proc/$pid/wchan"; } 2>/dev/null && [[ $line == *poll* ]] && E2E_IN_KEY_WAIT=1
  fi
  return 0
}

# Waits until the program is in its key wait and stays there, its CPU time
# unchanged, having run since its voluntary context switches were RUNS (0:
# any). Returns at once when the program does not run or the keys go
# elsewhere.
e2e_wait_key_wait() {
  local after=${1:-0} deadline=$((SECONDS + E2E_IDLE_SECONDS)) runs cpu
  [ "$E2E_KEY_WAIT" = yes ] || return 0
  e2e_find_program
  [ -n "$E2E_PID" ] || return 0
  while ((SECONDS <= deadline)); do
    e2e_sample "$E2E_PID"
    ((E2E_GONE || E2E_AWAY)) && return 0
    if ((E2E_IN_KEY_WAIT && E2E_RUNS > after)); then
      runs=$E2E_RUNS cpu=$E2E_CPU
      sleep 0.01
      e2e_sample "$E2E_PID"
      ((E2E_GONE || E2E_AWAY)) && return 0
      ((E2E_IN_KEY_WAIT && E2E_RUNS == runs && E2E_CPU == cpu)) && return 0
    else
      sleep 0.005
    fi
  done
  e2e_fail "the program did not come back to its key wait within $E2E_IDLE_SECONDS s"
}

e2e_wait_idle() {
  e2e_wait_key_wait 0
}

# Sends one key by the tmux command after the program's key wait, and waits
# until the program has taken it and waits again: e2e_keyed send-keys ARG...
e2e_keyed() {
  e2e_wait_key_wait 0
  local runs=0
  [ -n "$E2E_PID" ] && ((!E2E_GONE && !E2E_AWAY)) && runs=$E2E_RUNS
  e2e_tmux "$@" || e2e_fail "cannot send: ${*:2}"
  if [ -n "$E2E_PID" ] && ((!E2E_GONE && !E2E_AWAY)); then
    e2e_wait_key_wait "$runs"
  fi
}

# After Esc, where the key wait cannot be told from the parser's wait for
# the rest of a sequence.
e2e_esc_pause() {
  if [ "$1" = Escape ] || [ "$1" = Esc ]; then
    [ "${E2E_IDLE_BY:-}" = syscall ] || sleep "$E2E_ESC_PAUSE"
  fi
}

e2e_send() {
  local key
  for key in "$@"; do
    e2e_keyed send-keys -t "$E2E_SESSION" "$key"
    e2e_esc_pause "$key"
  done
}

e2e_type() {
  local text=$1 i
  for ((i = 0; i < ${#text}; i++)); do
    e2e_keyed send-keys -t "$E2E_SESSION" -l "${text:i:1}"
  done
}

# The bytes, in hex, in one write: e2e_send_raw 1b 5b 4d 20 26 38
e2e_send_raw() {
  e2e_keyed send-keys -t "$E2E_SESSION" -H "$@"
}

e2e_send_busy() {
  local key
  for key in "$@"; do
    e2e_tmux send-keys -t "$E2E_SESSION" "$key" || e2e_fail "cannot send $key"
    e2e_esc_pause "$key"
  done
}

e2e_bells() {
  if [ -f "$E2E_TMP/output.bin" ]; then
    tr -dc '\007' < "$E2E_TMP/output.bin" | wc -c
  else
    echo 0
  fi
}

e2e_wait_bells() {
  local before=$1 seconds=${2:-10}
  local deadline=$((SECONDS + seconds))
  while ((SECONDS <= deadline)); do
    (($(e2e_bells) > before)) && return 0
    sleep 0.02
  done
  e2e_fail "the bell did not ring (rung $before times before)"
}

# Ctrl-C: a break, which rings the bell and changes nothing else wherever
# the program is. The bell comes after all it drew before, in the one
# stream of the terminal.
e2e_marker() {
  local before
  before=$(e2e_bells)
  e2e_send C-c
  e2e_wait_bells "$before"
}

e2e_marked_screen() {
  e2e_marker
  e2e_screen
}

e2e_screen() {
  e2e_tmux capture-pane -p -t "$E2E_SESSION"
}

e2e_row() {
  e2e_screen | sed -n "${1}p"
}

e2e_wait_for() {
  local text=$1 seconds=${2:-10}
  local deadline=$((SECONDS + seconds))
  while ((SECONDS <= deadline)); do
    e2e_screen | grep -qF -- "$text" && return 0
    sleep 0.05
  done
  e2e_fail "the screen never showed: $text"
}

e2e_wait_gone() {
  local text=$1 seconds=${2:-10}
  local deadline=$((SECONDS + seconds))
  while ((SECONDS <= deadline)); do
    e2e_screen | grep -qF -- "$text" || return 0
    sleep 0.05
  done
  e2e_fail "the screen still shows: $text"
}

e2e_wait_screen() {
  local want=$1 seconds=${2:-10} got
  local deadline=$((SECONDS + seconds))
  while ((SECONDS <= deadline)); do
    got=$(e2e_screen)
    [ "$got" = "$want" ] && return 0
    sleep 0.05
  done
  e2e_fail "the screen differs:
--- expected ---
$want
--- shown ---
$got"
}

e2e_expect_row() {
  local row deadline=$((SECONDS + 10))
  while ((SECONDS <= deadline)); do
    row=$(e2e_row "$1")
    [[ "$row" == "$2"* ]] && return 0
    sleep 0.05
  done
  e2e_fail "row $1 is '$row', expected it to begin with '$2'"
}

# The terminal's size as the program reads it: "ROWS COLS".
e2e_tty_size() {
  stty -F "$(e2e_tmux display -p -t "$E2E_SESSION" '#{pane_tty}')" size 2>/dev/null
}

# tmux gives the terminal its new size a little after the command: once it
# has, the program has its SIGWINCH and is waited for until it waits again.
e2e_resize() {
  local cols=$1 rows=$2 old deadline=$((SECONDS + 10)) runs=0
  e2e_wait_key_wait 0
  [ -n "$E2E_PID" ] && ((!E2E_GONE && !E2E_AWAY)) && runs=$E2E_RUNS
  old=$(e2e_tty_size)
  e2e_tmux resize-window -t "$E2E_SESSION" -x "$cols" -y "$rows" || e2e_fail "cannot resize"
  until [ "$(e2e_tty_size)" = "$rows $cols" ]; do
    ((SECONDS <= deadline)) || e2e_fail "the terminal never became ${cols}x$rows"
    sleep 0.01
  done
  if [ "$old" != "$rows $cols" ] && [ -n "$E2E_PID" ] && ((!E2E_GONE && !E2E_AWAY)); then
    e2e_wait_key_wait "$runs"
  fi
}

e2e_wait_exit() {
  local seconds=${1:-10}
  local deadline=$((SECONDS + seconds))
  while ((SECONDS <= deadline)); do
    [ -f "$E2E_TMP/exit.code" ] && return 0
    sleep 0.02
  done
  e2e_fail "the program did not end within $seconds s"
}

e2e_exit_code() {
  cat "$E2E_TMP/exit.code"
}

e2e_expect_exit() {
  local code
  code=$(e2e_exit_code)
  [ "$code" = "$1" ] || e2e_fail "exit code $code, expected $1"
}

e2e_expect_restored() {
  [ -f "$E2E_TMP/exit.code" ] || e2e_fail "the program has not ended"
  local flags
  flags=$(e2e_tmux display -p -t "$E2E_SESSION" \
    'cursor=#{cursor_flag} alternate=#{alternate_on} keypad=#{keypad_flag} cursorkeys=#{keypad_cursor_flag} insert=#{insert_flag} origin=#{origin_flag} wrap=#{wrap_flag} mouse=#{mouse_any_flag}#{mouse_sgr_flag}')
  [ "$flags" = "cursor=1 alternate=0 keypad=0 cursorkeys=0 insert=0 origin=0 wrap=1 mouse=00" ] ||
    e2e_fail "terminal left as: $flags"
  cmp -s "$E2E_TMP/stty.before" "$E2E_TMP/stty.after" ||
    e2e_fail "terminal modes changed: $(cat "$E2E_TMP/stty.before") -> $(cat "$E2E_TMP/stty.after")"
  # What is written after the end shows in the terminal's own colours, on a
  # line of its own.
  local line
  line=$(e2e_tmux capture-pane -e -p -t "$E2E_SESSION" | grep -F e2e-after)
  [ "$line" = "e2e-after" ] || e2e_fail "output after the end shows as: $(printf %q "$line")"
}

# A catalogue of n spells of level 1 (EVOCATION), one after another in
# LEV_1.TXT (DOS text), with their index SPELLS.IDX (72-byte records: name,
# level, schools, reversible, text file, offset) and a SPELL.INI.
e2e_make_catalogue() {
  local dir=${1:?directory} n=${2:?how many spells}
  mkdir -p "$dir"
  perl -e '
    my ($dir, $n) = @ARGV;
    open(my $text, ">:raw", "$dir/LEV_1.TXT") or die;
    open(my $index, ">:raw", "$dir/SPELLS.IDX") or die;
    my $at = 0;
    for my $i (1 .. $n) {
      my $name = sprintf("SPELL %07d", $i);
      my $entry = "$name (EVOCATION)\r\nRange: " . ($i % 90) . " yards\r\nDuration: 1 turn\r\n\r\n"
        . "The caster of spell $i speaks the words, and a light of many colours\r\n"
        . "fills the air around the target for as long as the caster keeps still.\r\n\r\n\r\n";
      print $index pack("C a60 C V C C V", length($name), $name, 1, 1 << 5, 0, 1, $at);
      print $text $entry;
      $at += length($entry);
    }
  ' "$dir" "$n" || e2e_fail "cannot make the catalogue"
  printf 'SPELLS=\r\nPRINTER=STANDARD\r\nLPT1=PRINTER.OUT\r\n' > "$dir/SPELL.INI"
}

e2e_copy_demo() {
  cp -r "$SOURCE_DIR/data/demo" "${1:?directory}" || e2e_fail "cannot copy the demo catalogue"
}

e2e_wait_main_menu() {
  e2e_wait_for "File      Mark      Search    Read"
}

# Each step waits for what it brings on the screen, so no key is typed
# ahead and dropped.
e2e_load_index() {
  local n=${1:?how many spells} seconds=${2:-10}
  e2e_type "F"
  e2e_wait_for "Load index    Save index    Credits    Back"
  e2e_type "L"
  e2e_wait_for "LOAD: IDX file name"
  e2e_type "spells"
  e2e_wait_for "SPELLS"
  e2e_send Enter
  e2e_wait_for "$n spells loaded." "$seconds"
  e2e_send Enter
  e2e_wait_gone "spells loaded"
}

e2e_program_pid() {
  e2e_find_program
  echo "$E2E_PID"
}

e2e_stop() {
  e2e_tmux kill-server >/dev/null 2>&1
  rm -f "$E2E_TMP/exit.code" "$E2E_TMP/stty.before" "$E2E_TMP/stty.after"
  E2E_PID=
  E2E_PANE_PID=
}

e2e_quit() {
  e2e_type "B"
  e2e_wait_for "Quit program?"
  e2e_type "Y"
  e2e_wait_exit 10
  e2e_expect_exit 0
  e2e_expect_restored
}

# For a test that runs the program from an interactive shell in the pane
# (e2e_start DIR /bin/bash ...): types a command line into the shell.
e2e_shell_line() {
  e2e_tmux send-keys -t "$E2E_SESSION" -l "$1" || e2e_fail "cannot type"
  e2e_send Enter
}

# The same test's end: Bye and yes, back at the shell's prompt PS1='shell$ ',
# the shell left, and the terminal as it was.
e2e_quit_to_shell() {
  e2e_type "B"
  e2e_wait_for "Quit program?"
  e2e_type "Y"
  e2e_wait_for 'shell$'
  e2e_shell_line "exit"
  e2e_wait_exit 10
  e2e_expect_exit 0
  e2e_expect_restored
}
