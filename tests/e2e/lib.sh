# Helpers for the end-to-end tests: the real program in a tmux server of its
# own, typed at one key at a time, its screen read back as text.
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_init "$@"                  # $1 the grimwell binary, $2 the source dir
#   e2e_start DIR PROGRAM [ARG...] # 80x25 unless E2E_COLS / E2E_ROWS say else
#   e2e_send KEY...                # tmux key names (Up, Enter, Escape, C-c, F1)
#   e2e_type TEXT                  # literal characters
#   e2e_wait_for TEXT [SECONDS]    # until the screen shows TEXT (10 s)
#   e2e_wait_gone TEXT [SECONDS]   # until it no longer does
#   e2e_screen                     # the screen as text, one line per row
#   e2e_row N                      # row N (1-based)
#   e2e_expect_row N TEXT          # row N begins with TEXT
#   e2e_resize COLS ROWS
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

E2E_COLS=${E2E_COLS:-80}
E2E_ROWS=${E2E_ROWS:-25}
E2E_KEY_PAUSE=${E2E_KEY_PAUSE:-0.05}
# Longer than the program's Esc timeout, so a key after Esc is not Alt-key.
E2E_ESC_PAUSE=${E2E_ESC_PAUSE:-0.25}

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
}

e2e_send() {
  local key
  for key in "$@"; do
    e2e_tmux send-keys -t "$E2E_SESSION" "$key" || e2e_fail "cannot send $key"
    if [ "$key" = Escape ] || [ "$key" = Esc ]; then
      sleep "$E2E_ESC_PAUSE"
    else
      sleep "$E2E_KEY_PAUSE"
    fi
  done
}

e2e_type() {
  local text=$1 i
  for ((i = 0; i < ${#text}; i++)); do
    e2e_tmux send-keys -t "$E2E_SESSION" -l "${text:i:1}" || e2e_fail "cannot type"
    sleep "$E2E_KEY_PAUSE"
  done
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
    sleep 0.1
  done
  e2e_fail "the screen never showed: $text"
}

e2e_wait_gone() {
  local text=$1 seconds=${2:-10}
  local deadline=$((SECONDS + seconds))
  while ((SECONDS <= deadline)); do
    e2e_screen | grep -qF -- "$text" || return 0
    sleep 0.1
  done
  e2e_fail "the screen still shows: $text"
}

e2e_expect_row() {
  local row
  row=$(e2e_row "$1")
  [[ "$row" == "$2"* ]] || e2e_fail "row $1 is '$row', expected it to begin with '$2'"
}

e2e_resize() {
  e2e_tmux resize-window -t "$E2E_SESSION" -x "$1" -y "$2" || e2e_fail "cannot resize"
}

e2e_wait_exit() {
  local seconds=${1:-10}
  local deadline=$((SECONDS + seconds))
  while ((SECONDS <= deadline)); do
    [ -f "$E2E_TMP/exit.code" ] && return 0
    sleep 0.1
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
  local pane
  pane=$(e2e_tmux display -p -t "$E2E_SESSION" '#{pane_pid}')
  pgrep -P "$pane" -x "$(basename "$GRIMWELL")" | head -1
}

e2e_stop() {
  e2e_tmux kill-server >/dev/null 2>&1
  rm -f "$E2E_TMP/exit.code" "$E2E_TMP/stty.before" "$E2E_TMP/stty.after"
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
