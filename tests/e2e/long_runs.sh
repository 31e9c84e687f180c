# A long run answers at once: Write of the descriptions of 200,000 spells to
# a file, caught in the middle (the program is stopped there, so the moment
# is sure), ends with "Option canceled!" on Esc, and ends the program with
# the terminal restored on SIGTERM or SIGHUP; in every case the run never
# reaches its last spell.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

spells=200000
last=$(printf 'SPELL %07d' "$spells")
cat="$E2E_TMP/cat"
e2e_make_catalogue "$cat" "$spells"

# What a run has written so far: a Write goes to a temporary file beside its
# target (".NAME.tmpN"), which takes the target's place when the run ends.
written() {
  cat "$cat/$1" "$cat/.$1".tmp* 2>/dev/null
}

# Starts the program, loads the catalogue, tags every spell and starts the
# Write of the content (N names, D descriptions) to the file.
start_write() {
  local content=$1 file=$2
  e2e_stop
  rm -f "$cat/$file" "$cat/.$file".tmp*
  e2e_start "$cat" "$GRIMWELL"
  e2e_wait_main_menu
  e2e_load_index "$spells" 30
  e2e_type "MTA"
  # Keys typed while every spell is being tagged would be dropped as type-ahead.
  e2e_wait_for "»SPELL 0000016" 60
  e2e_wait_main_menu
  e2e_type "WD$content"
  e2e_wait_for "File name:"
  e2e_type "$file"
  e2e_send_busy Enter
  local deadline=$((SECONDS + 20))
  while [ -z "$(written "$file" | head -c 1)" ] && ((SECONDS <= deadline)); do sleep 0.02; done
  [ -n "$(written "$file" | head -c 1)" ] || e2e_fail "the Write run never began"
}

# The run is on its way and not over: what the program, stopped, has written
# so far lacks the last spell.
expect_midway() {
  local file=$1
  written "$file" | grep -qF "$last" && e2e_fail "the run was over too soon to be caught"
  return 0
}

# Esc: the run ends after the line being written, the program goes on.
start_write D "ESC.TXT"
e2e_send_busy Escape
e2e_wait_for "Option canceled!" 10
written ESC.TXT | grep -qF "$last" && e2e_fail "the run went on to its end after Esc"
e2e_send Enter
e2e_wait_gone "Option canceled!"
# A new file keeps the lines written before the Esc.
[ -s "$cat/ESC.TXT" ] || e2e_fail "the lines written before Esc are not in ESC.TXT"

# SIGTERM and SIGHUP: the program, caught midway, ends as soon as it runs.
# Descriptions both times: 200,000 names go out in a few large writes,
# too fast to be caught midway by a look every 20 ms.
for case in "TERM D TERM.TXT" "HUP D HUP.TXT"; do
  read -r signal content file <<< "$case"
  start_write "$content" "$file"
  pid=$(e2e_program_pid)
  [ -n "$pid" ] || e2e_fail "no program process"
  kill -STOP "$pid"
  expect_midway "$file"
  kill -s "$signal" "$pid"
  kill -CONT "$pid"
  e2e_wait_exit 5
  e2e_expect_exit $((128 + $(kill -l "$signal")))
  e2e_expect_restored
  written "$file" | grep -qF "$last" && e2e_fail "the run went on to its end after SIG$signal"
  # The signal's end takes the run's temporary file away with it.
  compgen -G "$cat/.$file.tmp*" >/dev/null && e2e_fail "SIG$signal left a temporary file behind"
done
echo "PASS long_runs"
