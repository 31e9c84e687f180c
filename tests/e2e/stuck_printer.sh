# A printer that stops taking bytes never hangs the program.
#  - A spooler (a stand-in lp on PATH) that reads nothing and never ends:
#    SIGTERM ends the program at once, terminal restored, and the job goes
#    with it.
#  - A FIFO printer whose reader takes nothing after the first 64 KiB: a
#    break (SIGINT) still rings the bell while the program waits, and after
#    15 s without progress the write counts as failed: the retry question
#    comes, no ends the run, and the program goes on.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

# --- the spooler that never ends ---
bin="$E2E_TMP/bin"
mkdir -p "$bin"
printf '#!/bin/sh\necho $$ > "%s/lp.pid"\nexec sleep 3600\n' "$E2E_TMP" > "$bin/lp"
chmod 755 "$bin/lp"
demo="$E2E_TMP/demo"
e2e_copy_demo "$demo"
sed -i 's/^LPT1=.*/LPT1=lp\r/' "$demo/SPELL.INI"
PATH="$bin:$PATH" e2e_start "$demo" "$GRIMWELL"
e2e_wait_main_menu
e2e_load_index 64
e2e_type "MTA"
e2e_type "WPN"
deadline=$((SECONDS + 10))
while [ ! -s "$E2E_TMP/lp.pid" ] && ((SECONDS <= deadline)); do sleep 0.05; done
[ -s "$E2E_TMP/lp.pid" ] || e2e_fail "the spooler never started"
lp_pid=$(cat "$E2E_TMP/lp.pid")
sleep 0.5  # the names are in the pipe; the program waits for the job to end
pid=$(e2e_program_pid)
[ -n "$pid" ] || e2e_fail "no program process"
kill -TERM "$pid"
e2e_wait_exit 5
e2e_expect_exit $((128 + $(kill -l TERM)))
e2e_expect_restored
deadline=$((SECONDS + 5))
while kill -0 "$lp_pid" 2>/dev/null && ((SECONDS <= deadline)); do sleep 0.1; done
! kill -0 "$lp_pid" 2>/dev/null || e2e_fail "the spooler job outlived the program"

# --- the FIFO whose reader stops ---
e2e_stop
cat="$E2E_TMP/cat"
e2e_make_catalogue "$cat" 2000  # 164,000 bytes of names, more than a FIFO holds
mkfifo "$cat/PRINTER.FIF"
sed -i 's/^LPT1=.*/LPT1=PRINTER.FIF\r/' "$cat/SPELL.INI"
exec 3<>"$cat/PRINTER.FIF"  # a reader that never reads
e2e_start "$cat" "$GRIMWELL"
e2e_wait_main_menu
e2e_tmux pipe-pane -t "$E2E_SESSION" -o "cat >> $(printf '%q' "$E2E_TMP/output.bin")"
e2e_load_index 2000
e2e_type "MTA"
e2e_type "WPN"
sleep 1  # the FIFO is full: the program waits
pid=$(e2e_program_pid)
bells() { tr -dc '\007' < "$E2E_TMP/output.bin" | wc -c; }
before=$(bells)
kill -INT "$pid"
deadline=$((SECONDS + 3))
while [ "$(bells)" -le "$before" ] && ((SECONDS <= deadline)); do sleep 0.1; done
[ "$(bells)" -gt "$before" ] || e2e_fail "a break while the printer stalls did not ring the bell"
e2e_wait_for "Device write error. Try again?" 25
e2e_type "N"
e2e_wait_gone "Device write error. Try again?"
e2e_wait_main_menu
exec 3<&-
e2e_quit
echo "PASS stuck_printer"
