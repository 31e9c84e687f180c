# Printing through a real CUPS scheduler of the test's own: its own
# configuration, socket, spool, cache and logs under the test's directory,
# reached by the program's lp through CUPS_SERVER, ended by its process id.
#
# - The standard printer on the default queue (no LPT1), a PDF printer:
#   names and descriptions reach the scheduler as UTF-8 plain text, the
#   disk file's text in the code page converted, and come out as PDF pages
#   with that text on them.
# - The Epson printer on a raw queue (LPT1=lp:raw): the byte stream arrives
#   as the same run writes it to a device path.
#
# The scheduler runs filters as user lp and needs root to start them; the
# test is skipped (exit 77) only where it does not run as root.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

if [ "$(id -u)" != 0 ]; then
  echo "SKIP spooler_print: a CUPS scheduler of the test's own needs root"
  exit 77
fi
for tool in cupsd lp lpstat lpadmin pdftotext pdfinfo iconv; do
  command -v "$tool" >/dev/null 2>&1 ||
    e2e_fail "$tool is missing (packages cups, cups-client, cups-filters, printer-driver-cups-pdf, poppler-utils)"
done

# The scheduler's filters and backends run as user lp: they must reach the
# queue's files.
chmod 755 "$E2E_TMP"
cups="$E2E_TMP/cups"
etc="$cups/etc"
out="$E2E_TMP/out"
mkdir -p "$etc" "$cups/spool/tmp" "$cups/cache" "$cups/state" "$cups/log" "$out/pdf" \
  "$out/pdf-spool" "$out/gs"
chmod 1777 "$out" "$out/pdf" "$out/gs"
socket="$cups/cups.sock"

cat > "$etc/cupsd.conf" <<EOF
Listen $socket
LogLevel info
MaxLogSize 0
Browsing No
BrowseLocalProtocols none
DefaultAuthType None
WebInterface No
PreserveJobFiles Yes
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
cat > "$etc/cups-files.conf" <<EOF
ServerRoot $etc
RequestRoot $cups/spool
TempDir $cups/spool/tmp
CacheDir $cups/cache
StateDir $cups/state
AccessLog $cups/log/access_log
ErrorLog $cups/log/error_log
PageLog $cups/log/page_log
Printcap $cups/printcap
FileDevice Yes
SystemGroup root
User lp
Group lp
EOF
# cups-pdf reads its settings from /etc/cups alone. In a mount namespace of
# the scheduler's own, /etc/cups is this configuration directory, so its
# PDF files land here; the machine's /etc/cups is never touched.
cat > "$etc/cups-pdf.conf" <<EOF
Out $out/pdf
AnonDirName $out/pdf
Spool $out/pdf-spool
GSTmp $out/gs
Log $cups/log
Grp root
EOF

export CUPS_SERVER="$socket"
# The client side reads no lpoptions or client.conf of the machine's either.
export CUPS_SERVERROOT="$etc"
export HOME="$E2E_TMP/home"
mkdir -p "$HOME"
unset LPDEST PRINTER

scheduler=
stop_scheduler() {
  [ -n "$scheduler" ] || return 0
  kill "$scheduler" 2>/dev/null
  local i
  for ((i = 0; i < 100; i++)); do
    kill -0 "$scheduler" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$scheduler" 2>/dev/null
  wait "$scheduler" 2>/dev/null
  scheduler=
}
trap 'stop_scheduler; e2e_cleanup' EXIT

cups_fail() {
  echo "--- scheduler log ---" >&2
  grep -v '^D' "$cups/log/error_log" 2>/dev/null | tail -30 >&2
  e2e_fail "$@"
}

if unshare -m --propagation private true 2>/dev/null; then
  cups_pdf=1
  unshare -m --propagation private sh -c \
    'mount --bind "$1" /etc/cups && exec cupsd -f -c "$1/cupsd.conf" -s "$1/cups-files.conf"' \
    sh "$etc" > "$cups/log/cupsd.out" 2>&1 &
else
  # Without a mount namespace cups-pdf would write where the machine's
  # settings say: the PDF printer is then one of cups-filters on a file.
  echo "note: no private mount namespace; the PDF queue is cups-filters' PDF printer"
  cups_pdf=0
  cupsd -f -c "$etc/cupsd.conf" -s "$etc/cups-files.conf" > "$cups/log/cupsd.out" 2>&1 &
fi
scheduler=$!
deadline=$((SECONDS + 15))
until lpstat -r 2>/dev/null | grep -q "is running"; do
  kill -0 "$scheduler" 2>/dev/null || cups_fail "the scheduler ended: $(cat "$cups/log/cupsd.out")"
  ((SECONDS < deadline)) || cups_fail "the scheduler did not answer on $socket"
  sleep 0.1
done

if ((cups_pdf)); then
  lpadmin -p PDF -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null ||
    cups_fail "cannot make the cups-pdf queue"
else
  lpadmin -p PDF -E -v "file://$out/pdf/queue.pdf" \
    -P /usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd 2>/dev/null ||
    cups_fail "cannot make the PDF queue"
fi
lpadmin -d PDF || cups_fail "cannot make PDF the default queue"
# A raw queue, no driver, on a parallel port device: a file standing in for it.
device="$out/parallel-port"
: > "$device"
chmod 666 "$device"
lpadmin -p raw -E -v "parallel:$device" || cups_fail "cannot make the raw queue"

# Waits until the scheduler has finished every job, each one completed.
wait_for_jobs() {
  local deadline=$((SECONDS + 60))
  while [ -n "$(lpstat -o 2>/dev/null)" ]; do
    ((SECONDS < deadline)) || cups_fail "jobs still pending: $(lpstat -o)"
    sleep 0.2
  done
  local queue
  for queue in PDF raw; do
    lpstat -p "$queue" | grep -q "enabled" || cups_fail "queue $queue stopped: $(lpstat -p "$queue")"
  done
}

# The PDF file of job N of the PDF queue, once the job is done.
pdf_of_job() {
  if ((cups_pdf)); then
    local f
    f=$(ls "$out/pdf/"*"-job_$1.pdf" 2>/dev/null | head -1)
    [ -n "$f" ] || cups_fail "no PDF file for job $1: $(ls "$out/pdf")"
    echo "$f"
  else
    echo "$out/pdf/job-$1.pdf"
  fi
}

# The number of the last job the scheduler took.
last_job() {
  lpstat -W completed -o | awk '{ sub(/.*-/, "", $1); if ($1 > n) n = $1 } END { print n + 0 }'
}

# On the file-device PDF queue every job overwrites the one file: each is
# kept under its job number as soon as it is done.
keep_pdf() {
  wait_for_jobs
  ((cups_pdf)) || cp "$out/pdf/queue.pdf" "$out/pdf/job-$(last_job).pdf"
}

# --- the catalogue: the demo's, with code page letters and box lines -----
cat_dir="$E2E_TMP/catalogue"
e2e_copy_demo "$cat_dir"
rm -f "$cat_dir/PRINTER.OUT"
# Byte for byte, at the offset of the text: the index and the text files
# keep their layout.
patch_bytes() { # FILE TEXT BYTES(printf format)
  local at
  at=$(LC_ALL=C grep -obUa -m1 -- "$2" "$1" | head -1 | cut -d: -f1)
  [ -n "$at" ] || e2e_fail "no '$2' in $1"
  [ "$(printf "$3" | wc -c)" = "${#2}" ] || e2e_fail "patch of '$2' changes the length"
  printf "$3" | dd of="$1" bs=1 seek="$at" conv=notrunc status=none
}
patch_bytes "$cat_dir/SPELLS.IDX" "MAGE LIGHT" 'MAG\220 LIGHT'         # MAGÉ
patch_bytes "$cat_dir/LEV_0.TXT" "a hayloft" '\332\304\304\277 caf\202' # ┌──┐ café
patch_bytes "$cat_dir/LEV_0.TXT" "a helmet" 'a h\210lm\233t'            # hêlm¢t

# Starts the program on the catalogue with these SPELL.INI lines.
start_program() {
  e2e_stop
  {
    echo "INDEX="
    echo "SPELLS="
    echo "MAGICRATE=150"
    echo "GOTHIC=NO"
    printf '%s\n' "$@"
  } > "$cat_dir/SPELL.INI"
  e2e_start "$cat_dir" "$GRIMWELL"
  e2e_wait_main_menu
  # Load the index and tag its first two spells.
  e2e_load_index 64
  e2e_send Enter
  e2e_wait_for "»MAGÉ LIGHT"
  e2e_send Down Enter
  e2e_wait_for "»Tidy Up"
}

# Write: D(isk) or P(rinter), then N(ames) or D(escriptions); a disk file
# gets the name typed.
write_out() { # WHERE WHAT [FILE]
  e2e_type "W"
  e2e_wait_for "Disk         Printer       Back"
  e2e_type "$1"
  e2e_wait_for "Names           Descriptions           Back"
  e2e_type "$2"
  if [ "$1" = D ]; then
    e2e_wait_for "File name:"
    e2e_type "$3"
    e2e_send Enter
  fi
  e2e_wait_for "    Done.    " 30
  e2e_send Enter
  e2e_wait_gone "    Done.    "
}

quit_program() {
  e2e_type "B"
  e2e_wait_for "Quit program?"
  e2e_type "Y"
  e2e_wait_exit 10
  e2e_expect_exit 0
}

# --- the standard printer on the default queue, a PDF printer -------------
start_program "PRINTER=STANDARD"
write_out D N NAMES.TXT
write_out D D DESCS.TXT
write_out P N
keep_pdf
names_job=$(last_job)
write_out P D
keep_pdf
descs_job=$(last_job)
quit_program
[ "$descs_job" -gt "$names_job" ] || cups_fail "the two print jobs are not two jobs"

# What the scheduler got is the disk file's text in UTF-8, as plain text,
# under the job's title.
check_text_job() { # JOB DISKFILE TITLE
  local job=$1 expected="$E2E_TMP/$2.utf8"
  iconv -f CP437 -t UTF-8 "$cat_dir/$2" > "$expected" || e2e_fail "iconv of $2"
  LC_ALL=C grep -q $'[\x80-\xff]' "$cat_dir/$2" || e2e_fail "$2 has no code page characters"
  cmp "$expected" "$(printf '%s/spool/d%05d-001' "$cups" "$job")" ||
    cups_fail "job $job did not get the text of $2 in UTF-8"
  grep -q "\[Job $job\] File of type text/plain queued" "$cups/log/error_log" ||
    cups_fail "job $job was not taken as plain text"
  grep -q "^PDF root $job .* $3 " "$cups/log/page_log" ||
    cups_fail "job $job is not titled '$3': $(grep "^PDF root $job " "$cups/log/page_log")"
}
check_text_job "$names_job" NAMES.TXT "grimwell: names"
check_text_job "$descs_job" DESCS.TXT "grimwell: descriptions"
grep -q "MAGÉ LIGHT" "$E2E_TMP/NAMES.TXT.utf8" || e2e_fail "the names lack MAGÉ LIGHT"
grep -q "┌──┐ café" "$E2E_TMP/DESCS.TXT.utf8" || e2e_fail "the descriptions lack the box"

# The PDF pages carry that text. The text filter embeds its font without a
# map back to the characters, so pdftotext reads the glyphs that are drawn:
# they must be those of the expected text printed on the same queue, page
# for page, and not blank.
check_pdf() { # JOB DISKFILE
  local job=$1 pdf reference
  pdf=$(pdf_of_job "$job")
  lp -d PDF -t "reference" -o document-format=text/plain < "$E2E_TMP/$2.utf8" >/dev/null ||
    cups_fail "cannot print the reference text"
  keep_pdf
  reference=$(pdf_of_job "$(last_job)")
  pdfinfo "$pdf" 2>/dev/null | grep -q "^Pages:" || e2e_fail "job $job made no PDF: $(head -c 16 "$pdf" | od -c | head -1)"
  local pages ref_pages
  pages=$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ { print $2 }')
  ref_pages=$(pdfinfo "$reference" 2>/dev/null | awk '/^Pages:/ { print $2 }')
  [ "$pages" = "$ref_pages" ] || e2e_fail "job $job has $pages pages, the text $ref_pages"
  pdftotext -layout "$pdf" "$E2E_TMP/job-$job.txt" 2>/dev/null
  pdftotext -layout "$reference" "$E2E_TMP/reference-$job.txt" 2>/dev/null
  local glyphs chars
  glyphs=$(tr -d ' \n\f' < "$E2E_TMP/job-$job.txt" | wc -m)
  # Every character but the blanks is a glyph; pdftotext may join a few.
  chars=$(tr -d ' \n\r\f' < "$E2E_TMP/$2.utf8" | wc -m)
  ((glyphs * 10 >= chars * 9)) || e2e_fail "job $job's PDF shows $glyphs glyphs of $chars"
  cmp -s "$E2E_TMP/job-$job.txt" "$E2E_TMP/reference-$job.txt" ||
    e2e_fail "job $job's PDF differs from the text printed: $(diff "$E2E_TMP/job-$job.txt" "$E2E_TMP/reference-$job.txt" | head -5)"
}
check_pdf "$names_job" NAMES.TXT
check_pdf "$descs_job" DESCS.TXT

# --- the Epson printer: a raw queue and a device path get the same bytes --
start_program "PRINTER=EPSON" "LPT1=lp:raw"
write_out P N
wait_for_jobs
raw_names_job=$(last_job)
mv "$device" "$out/raw-names.bin"
: > "$device"
chmod 666 "$device"
write_out P D
wait_for_jobs
raw_descs_job=$(last_job)
mv "$device" "$out/raw-descs.bin"
quit_program
grep -q "^raw root $raw_names_job .* grimwell: names " "$cups/log/page_log" ||
  cups_fail "the raw names job is not titled 'grimwell: names'"
grep -q "^raw root $raw_descs_job .* grimwell: descriptions " "$cups/log/page_log" ||
  cups_fail "the raw descriptions job is not titled 'grimwell: descriptions'"

start_program "PRINTER=EPSON" "LPT1=DEVICE.PRN"
write_out P N
mv "$cat_dir/DEVICE.PRN" "$out/device-names.bin"
write_out P D
mv "$cat_dir/DEVICE.PRN" "$out/device-descs.bin"
quit_program

for what in names descs; do
  cmp "$out/device-$what.bin" "$out/raw-$what.bin" ||
    e2e_fail "the raw queue's $what differ from the device's"
  # Epson output indeed: its set-up sequence first, the code page's bytes kept.
  [ "$(head -c 3 "$out/raw-$what.bin" | od -An -tx1 | tr -d ' ')" = 1b4348 ] ||
    e2e_fail "the raw $what do not begin with the printer's set-up sequence"
  LC_ALL=C grep -q $'\x90' "$out/raw-$what.bin" || e2e_fail "the raw $what lack the code page's É"
done

stop_scheduler
echo "PASS spooler_print"
