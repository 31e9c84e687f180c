# A printer that stops taking bytes never hangs the program.
#  - A spooler (a stand-in lp on PATH) that takes its input and never ends:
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
# It notes when it has read the whole job: the program, its input closed,
# then waits for it to end.
printf '#!/bin/sh\necho $$ > "%s/lp.pid"\ncat > "%s/lp.in"\n: > "%s/lp.read"\nexec sleep 3600\n' \
  "$E2E_TMP" "$E2E_TMP" "$E2E_TMP" > "$bin/lp"
chmod 755 "$bin/lp"
demo="$E2E_TMP/demo"
e2e_copy_demo "$demo"
sed -i 's/^LPT1=.*/LPT1=lp\r/' "$demo/SPELL.INI"
PATH="$bin:$PATH" e2e_start "$demo" "$GRIMWELL"
e2e_wait_main_menu
e2e_load_index 64
e2e_type "MTA"
e2e_type "WP"
e2e_send_busy N
deadline=$((SECONDS + 10))
while [ ! -f "$E2E_TMP/lp.read" ] && ((SECONDS <= deadline)); do sleep 0.02; done
[ -f "$E2E_TMP/lp.read" ] || e2e_fail "the spooler never had the whole job"
lp_pid=$(cat "$E2E_TMP/lp.pid")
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
e2e_load_index 2000
e2e_type "MTA"
e2e_type "WP"
e2e_send_busy N
# The FIFO full (64 KiB, but for the last page perhaps): the program waits.
fifo_bytes() {
  perl -e 'open(my $f, "<&=", 3) or die; my $n = pack("L", 0);
           ioctl($f, 0x541B, $n) or die; print unpack("L", $n)'  # FIONREAD
}
deadline=$((SECONDS + 10))
while (($(fifo_bytes) < 61440)) && ((SECONDS <= deadline)); do sleep 0.02; done
(($(fifo_bytes) >= 61440)) || e2e_fail "the FIFO never filled: $(fifo_bytes) bytes"
pid=$(e2e_program_pid)
before=$(e2e_bells)
kill -INT "$pid"
e2e_wait_bells "$before" 3
e2e_wait_for "Device write error. Try again?" 25
e2e_type "N"
e2e_wait_gone "Device write error. Try again?"
e2e_wait_main_menu
exec 3<&-
e2e_quit
echo "PASS stuck_printer"
