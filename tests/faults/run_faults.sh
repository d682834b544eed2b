#!/usr/bin/env bash
# Faults at process level: each row is a real run of netglance.exe under Wine against the
# stand-in DLLs of tests/standins (a scripted WinINet and IP Helper, a recording shell, broken
# variants of IP Helper and netshell.dll), read from outside the process only: the label's
# Windows-1251 bytes and the graph's pixels (faults_watch), the shell requests in the
# stand-ins' log, and the exit code.
#
# usage: run_faults.sh <netglance.exe> <faults_watch.exe> <e2e_probe.exe> <standin_answers.exe>
#                      [row...]
# Runs in a prefix of its own (the stand-ins replace files in its system directory), on the
# DISPLAY it is given or on an Xvfb of its own. With row names, runs only those rows.
set -u -o pipefail

exe=$(readlink -f "$1")
watch=$(readlink -f "$2")
probe=$(readlink -f "$3")
answers=$(readlink -f "$4")
shift 4
only_rows="$*"
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build_dir=$(dirname "$exe")
work="$build_dir/faults"
mkdir -p "$work"

export NETGLANCE_WIN32_BUILD="$build_dir"
export NETGLANCE_WINEPREFIX="$build_dir/wineprefix-faults"
# shellcheck source=../../scripts/lib/wine-session.sh
source "$root/scripts/lib/wine-session.sh"
export STANDINS_BUILD="$build_dir"
# shellcheck source=../standins/standins.sh
source "$root/tests/standins/standins.sh"

failures=0
row_failures=0
pids=()

fail() {
  echo "FAIL: $*"
  row_failures=$((row_failures + 1))
}

ok() { echo "ok:   $*"; }

# check <what> <command...>: the command's success is the check.
check() {
  local what=$1
  shift
  if "$@" >/dev/null; then ok "$what"; else fail "$what"; fi
}

# expect <what> <actual> <wanted>
expect() {
  if [ "$2" = "$3" ]; then ok "$1"; else fail "$1: got '$2', want '$3'"; fi
}

# The copies of the program this script started and has not yet seen end.
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  pids=()
}

# reap <pid>: waits for a copy that has ended; its exit code is in $reaped_rc.
reap() {
  reaped_rc=0
  wait "$1" || reaped_rc=$?
  local kept=() pid
  for pid in "${pids[@]}"; do [ "$pid" = "$1" ] || kept+=("$pid"); done
  pids=("${kept[@]}")
}
wine_session_start
standins_prime
# After the session's own trap, which this one replaces: the prefix's files go back before its
# wineserver stops.
trap 'cleanup; standins_overrides_clear netglance.exe; standins_restore; wine_session_stop' EXIT

# ---- expected texts, as the hex of their Windows-1251 bytes --------------------------------

hex() { od -An -tx1 | tr -d ' \n'; }
initial_label=$(printf '0 \xca\xe1\xe8\xf2/\xf1\xe5\xea' | hex)   # "0 Кбит/сек"
# status <kbit/s> <in KB/s> <out KB/s>: "<s> Кбит/с    Вх=<i> Кб/c    Исх=<o> Кб/c" (Latin c)
status() {
  printf '%s \xca\xe1\xe8\xf2/\xf1    \xc2\xf5=%s \xca\xe1/c    \xc8\xf1\xf5=%s \xca\xe1/c' "$1" "$2" "$3" | hex
}

# ---- one run ------------------------------------------------------------------------------

# launch <output> <log> <script> [--real-shell] [VAR=value...]: starts netglance.exe with the
# stand-ins (named for that exe alone, see standins.sh); its pid (the Windows process itself) is
# in $launched.
launch() {
  local output=$1 log_file=$2 script=$3 dlls=(iphlpapi wininet shell32)
  shift 3
  if [ "${1:-}" = --real-shell ]; then dlls=(iphlpapi wininet); shift; fi
  rm -f "$log_file"
  standins_overrides_set netglance.exe "${dlls[@]}" || fail "DLL overrides for netglance.exe not set"
  (
    export NETGLANCE_STANDIN_SCRIPT="$script" NETGLANCE_STANDIN_LOG="$log_file"
    # shellcheck disable=SC2163  # the arguments are VAR=value assignments
    [ $# -eq 0 ] || export "$@"
    exec wine "$exe" >"$output" 2>&1
  ) &
  launched=$!
  pids+=("$launched")
}

# start <row> [VAR=value...]: one copy with the row's script and log; $window is its window.
start() {
  local row=$1
  shift
  log="$work/$row.log"
  launch "$work/$row.out" "$log" "$work/$row.script" "$@"
  pid=$launched
  window=$(wine "$watch" windows 1 15000 | tr -d '\r' | awk '$1 == "window" {print $2}' | head -n 1)
  [ -n "$window" ] || fail "no main window within 15 s"
}

# observe <row> <first tick> <last tick> [<after tick> <broadcasts>]: the look after each tick,
# in $work/<row>.looks.
observe() {
  local row=$1
  shift
  wine "$watch" observe "$log" "$@" | tr -d '\r' >"$work/$row.looks" ||
    fail "$(grep FAIL "$work/$row.looks" || echo "faults_watch observe failed")"
}

# look <row> <tick> <field>: one field of the look after that tick (text: the rest of the line).
look() {
  awk -v t="$2" -v f="$3" '$1 == "tick" && $2 == t {
    if (f == "text") { print substr($0, index($0, " text=") + 6); exit }
    for (i = 3; i <= NF; ++i) if (index($i, f "=") == 1) { print substr($i, length(f) + 2); exit }
  }' "$work/$1.looks"
}

# close_and_wait <window> <pid>: WM_CLOSE, then the exit code within 10 s.
close_and_wait() {
  wine "$watch" close "$1" || fail "WM_CLOSE could not be posted to $1"
  local deadline=$((SECONDS + 10))
  while kill -0 "$2" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.05; done
  if kill -0 "$2" 2>/dev/null; then
    fail "still running 10 s after WM_CLOSE"
    kill "$2" 2>/dev/null
    return
  fi
  reap "$2"
  expect "exit code after WM_CLOSE" "$reaped_rc" 0
}

# The shell requests of the log, one word each: <request>:<icon position>:<answer>.
requests() {
  awk '$2 == "notify" {
    icon = "?"; answer = "?"
    for (i = 4; i <= NF; ++i) {
      if (index($i, "icon=") == 1) icon = substr($i, 6)
      if ($i == "->") answer = $(i + 1)
    }
    printf "%s%s:%s:%s", (n++ ? " " : ""), $3, icon, answer
  }' "$log"
}

# What every run with the recording shell must show: never more than one icon held, and once the
# program has ended, exactly one remove request, accepted, as the last request, leaving none held.
check_shell_invariants() {
  local most deletes last
  most=$(awk '$2 == "notify" { for (i = 4; i <= NF; ++i) if (index($i, "held=") == 1) { h = substr($i, 6) + 0; if (h > m) m = h } } END { print m + 0 }' "$log")
  deletes=$(requests | tr ' ' '\n' | grep -c '^delete:')
  last=$(requests | tr ' ' '\n' | tail -n 1)
  expect "the shell never holds more than one icon of ours" "$((most <= 1))" 1
  expect "one remove request at shutdown" "$deletes" 1
  expect "the last request is the accepted remove" "$last" "delete:none:1"
}

count_log() { grep -c -- "$1" "$log"; }

# The connection checks (one per tick) in a log so far; 0 before the first.
checks_in() {
  local n
  n=$(grep -c ' online ' "$1" 2>/dev/null)
  echo "${n:-0}"
}

# ---- the rows -----------------------------------------------------------------------------

A=02-00-00-00-00-0a   # an adapter's hardware address
B=02-00-00-00-00-0b

# The stand-ins answer as Wine's own shell and IP Helper do: the same questions, asked of both,
# get the same answers (refusals included). Nothing else in this suite would notice a stand-in
# that is kinder than the real thing.
row_standins_answer_like_wine() {
  local row=standins_answer_like_wine
  standins_install
  log="$work/$row.log"
  rm -f "$log"
  local name
  name=$(basename "$answers")
  standins_overrides_clear "$name"
  wine "$answers" 2>/dev/null | tr -d '\r' >"$work/$row.wine"
  standins_overrides_set "$name" iphlpapi wininet shell32
  NETGLANCE_STANDIN_LOG="$work/$row.log" wine "$answers" 2>/dev/null | tr -d '\r' >"$work/$row.standins"
  standins_overrides_clear "$name"
  expect "Wine's own answers were had" "$(grep -c 'add again (duplicate) *-> 0' "$work/$row.wine")" 1
  expect "the stand-ins were the ones asked" \
    "$(count_log ' notify ')/$(count_log ' getiftable ')" "$(grep -c '^notify' "$work/$row.wine")/4"
  if diff -u "$work/$row.wine" "$work/$row.standins" >"$work/$row.diff"; then
    ok "the stand-ins answer every question as Wine's own DLLs ($(wc -l <"$work/$row.wine") answers)"
  else
    fail "the stand-ins answer otherwise than Wine's own DLLs:"
    cat "$work/$row.diff"
  fi
}

# IP Helper cannot be had (three ways): the tick ends at the sample, every time.
no_ip_helper() {  # <row> <variant>
  local row=$1
  standins_install --iphlpapi "$2"
  cat >"$work/$row.script" <<EOF
table 1/$A/1000000/500000/100000000
table 1/$A/1256000/510240/100000000
EOF
  start "$row"
  observe "$row" 1 3
  local t
  for t in 1 2 3; do
    expect "tick $t: label stays \"0 Кбит/сек\"" "$(look "$row" $t label)" "$initial_label"
    expect "tick $t: graph area shows the background" "$(look "$row" $t graph)" background
  done
  close_and_wait "$window" "$pid"
  expect "nothing sent to the shell but the start-up icon (and its removal)" "$(requests)" \
    "add:64:1 delete:none:1"
  expect "no table was read" "$(count_log ' getiftable ')" 0
  case "$2" in
    no-getiftable) expect "the program loaded the stand-in without GetIfTable on each tick" \
      "$(($(count_log 'variant=no-getiftable') >= 3))" 1 ;;
    refusing) expect "the program tried the refusing stand-in on each tick" \
      "$(($(count_log 'variant=refusing') >= 3))" 1 ;;
  esac
}
row_ip_helper_missing() { no_ip_helper ip_helper_missing missing; }
row_ip_helper_without_getiftable() { no_ip_helper ip_helper_without_getiftable no-getiftable; }
row_ip_helper_refusing_to_load() { no_ip_helper ip_helper_refusing_to_load refusing; }

# GetIfTable errors between good samples: each is a failed sample and changes nothing.
row_getiftable_errors() {
  local row=getiftable_errors
  standins_install
  cat >"$work/$row.script" <<EOF
table 1/$A/1000000/500000/100000000
table 1/$A/1256000/510240/100000000
error 122
error 50
error 87
error 8
table 1/$A/1307200/511264/100000000
EOF
  start "$row"
  observe "$row" 2 7
  local shown
  shown=$(status 100000.00 250.00 10.00)
  expect "tick 2: the rate of a good sample" "$(look "$row" 2 label)" "$shown"
  expect "tick 2: its bar" "$(look "$row" 2 bars)" "25,0,0,0,0,0,0,0"
  local t
  for t in 3 4 5 6; do
    expect "tick $t (error): label unchanged" "$(look "$row" $t label)" "$shown"
    expect "tick $t (error): graph unchanged" "$(look "$row" $t bars)" "25,0,0,0,0,0,0,0"
  done
  expect "tick 7: the rate since the last good sample" "$(look "$row" 7 label)" \
    "$(status 100000.00 50.00 1.00)"
  expect "tick 7: one new bar beside the last one" "$(look "$row" 7 bars)" "5,25,0,0,0,0,0,0"
  close_and_wait "$window" "$pid"
  expect "icons: both at tick 2, nothing during the errors, both again at tick 7" "$(requests)" \
    "add:64:1 modify:59:1 modify:59:1 delete:none:1"
  check_shell_invariants
}

# 513 rows fill the program's buffer exactly and are all counted.
row_513_rows() {
  local row=513_rows
  standins_install
  cat >"$work/$row.script" <<EOF
rows 513 1/$A/1000/1000/1000000
rows 513 1/$A/2000/1000/1000000
EOF
  start "$row"
  observe "$row" 2 2
  # 513 x 1000 bytes = 500.98 KB received; 513 x 1 Mbit/s.
  expect "tick 2: every one of 513 rows counted" "$(look "$row" 2 label)" \
    "$(status 513000.00 500.98 0.00)"
  expect "tick 2: the bar of 513,000 bytes" "$(look "$row" 2 bars | cut -d, -f1)" 50
  close_and_wait "$window" "$pid"
}

# 514 rows do not fit: GetIfTable answers 122, a failed sample that changes nothing.
row_514_rows() {
  local row=514_rows
  standins_install
  cat >"$work/$row.script" <<EOF
table 1/$A/1000/1000/1000000
table 1/$A/11240/1000/1000000
rows 514 1/$A/0/0/1000000
table 1/$A/21480/2024/1000000
EOF
  start "$row"
  observe "$row" 2 4
  expect "tick 2: a rate" "$(look "$row" 2 label)" "$(status 1000.00 10.00 0.00)"
  expect "tick 3 (514 rows): label unchanged" "$(look "$row" 3 label)" "$(status 1000.00 10.00 0.00)"
  expect "tick 3 (514 rows): graph unchanged" "$(look "$row" 3 bars)" "1,0,0,0,0,0,0,0"
  expect "tick 4: the rate since tick 2" "$(look "$row" 4 label)" "$(status 1000.00 10.00 1.00)"
  expect "tick 4: one new bar" "$(look "$row" 4 bars)" "1,1,0,0,0,0,0,0"
  expect "the 514-row table was refused with 122" "$(count_log 'rows=0 status=122 size=441184')" 1
  close_and_wait "$window" "$pid"
}

# Offline ticks sample nothing; the first online tick shows the pause's traffic as one tick.
row_offline_then_online() {
  local row=offline_then_online
  standins_install
  cat >"$work/$row.script" <<EOF
table 1/$A/100000/100000/100000000
table 1/$A/110240/105120/100000000
offline
offline
offline
table 1/$A/417440/207520/100000000
EOF
  start "$row"
  observe "$row" 2 6
  local shown t
  shown=$(status 100000.00 10.00 5.00)
  expect "tick 2: a rate" "$(look "$row" 2 label)" "$shown"
  for t in 3 4 5; do
    expect "tick $t (offline): label unchanged" "$(look "$row" $t label)" "$shown"
    expect "tick $t (offline): graph unchanged" "$(look "$row" $t bars)" "1,0,0,0,0,0,0,0"
  done
  expect "tick 6: the traffic of the pause as one tick" "$(look "$row" 6 label)" \
    "$(status 100000.00 300.00 100.00)"
  expect "tick 6: one bar for the pause" "$(look "$row" 6 bars)" "30,1,0,0,0,0,0,0"
  expect "no table read while offline" \
    "$(awk '$2 == "online" { off = ($3 == "0") } $2 == "getiftable" && off { n++ } END { print n + 0 }' "$log")" 0
  expect "three offline checks" "$(count_log ' online 0 ')" 3
  close_and_wait "$window" "$pid"
  expect "icons: both at tick 2 and at tick 6, nothing while offline" "$(requests)" \
    "add:64:1 modify:59:1 modify:59:1 delete:none:1"
}

# Without the start-up icon (position 64) there is no tray icon at all, even after a
# "TaskbarCreated"; the label and the graph still tick.
no_startup_icon() {  # <row> <netshell variant>
  local row=$1
  standins_install --netshell "$2"
  cat >"$work/$row.script" <<EOF
table 1/$A/100000/100000/100000000
table 1/$A/110240/105120/100000000
table 1/$A/130720/105120/100000000
EOF
  start "$row"
  # A "TaskbarCreated" brings no icon either: the add failed for want of one, not by the shell.
  observe "$row" 2 3 2 1
  expect "tick 2: label ticks" "$(look "$row" 2 label)" "$(status 100000.00 10.00 5.00)"
  expect "tick 3: label ticks" "$(look "$row" 3 label)" "$(status 100000.00 20.00 0.00)"
  expect "tick 3: graph ticks" "$(look "$row" 3 bars)" "2,1,0,0,0,0,0,0"
  close_and_wait "$window" "$pid"
  expect "nothing sent to the shell, not even after the broadcast or at shutdown" "$(requests)" ""
  expect "the start-up icon was looked for in the prefix's netshell.dll" \
    "$(($(grep ' extracticon ' "$log" | grep -c 'index=64 .* -> none') >= 1))" 1
}
row_netshell_missing() { no_startup_icon netshell_missing missing; }
row_netshell_up_to_60() { no_startup_icon netshell_up_to_60 upto60; }

# Traffic that shows each activity icon in turn: both (59), received only (61), idle (62).
tray_script() {
  cat >"$work/$1.script" <<EOF
table 1/$A/100000/100000/100000000
table 1/$A/110240/105120/100000000
table 1/$A/120480/105120/100000000
table 1/$A/120480/105120/100000000
EOF
}

# A "TaskbarCreated" while the shell still holds our icon: the add is refused as a duplicate,
# the change keeps the icon, and it goes on following the ticks.
row_one_spurious_taskbar_created() {
  local row=one_spurious_taskbar_created
  standins_install
  tray_script "$row"
  start "$row"
  observe "$row" 2 4 2 1
  close_and_wait "$window" "$pid"
  expect "re-add refused, change accepted, then the icons of ticks 3 and 4" "$(requests)" \
    "add:64:1 modify:59:1 add:59:0 modify:59:1 modify:61:1 modify:62:1 delete:none:1"
  check_shell_invariants
}

row_thousand_taskbar_created() {
  local row=thousand_taskbar_created
  standins_install
  tray_script "$row"
  start "$row"
  observe "$row" 2 4 2 1000
  close_and_wait "$window" "$pid"
  local all
  all=$(requests | tr ' ' '\n')
  expect "one accepted add, at start-up" "$(grep -c '^add:.*:1$' <<<"$all")" 1
  expect "a re-add for each broadcast, each refused" "$(grep -c '^add:.*:0$' <<<"$all")" 1000
  expect "a change for each broadcast, accepted" "$(grep -c '^modify:.*:1$' <<<"$all")" 1003
  expect "the icon follows the ticks afterwards" "$(grep '^modify:' <<<"$all" | tail -n 2 | paste -sd' ')" \
    "modify:61:1 modify:62:1"
  check_shell_invariants
}

# The shell refuses the first add (not ready at log-on); its "TaskbarCreated" brings the icon.
row_refused_add_then_taskbar_created() {
  local row=refused_add_then_taskbar_created
  standins_install
  tray_script "$row"
  start "$row" NETGLANCE_STANDIN_REFUSE_ADDS=1
  observe "$row" 2 4 2 1
  close_and_wait "$window" "$pid"
  expect "no icon until the broadcast, then the start-up icon, then the ticks' icons" "$(requests)" \
    "add:64:0 add:64:1 modify:61:1 modify:62:1 delete:none:1"
  check_shell_invariants
}

# An adapter appears, disappears and reappears, then is deleted: a tick over a changed set of
# rows shows nothing; the next over the same set (in any order) shows the true rate. No spike,
# no negative rate.
row_adapter_comes_and_goes() {
  local row=adapter_comes_and_goes
  standins_install
  cat >"$work/$row.script" <<EOF
table 1/$A/1000000/1000000/100000000
table 1/$A/1010240/1010240/100000000
table 1/$A/1020480/1020480/100000000 2/$B/1500000000/900000000/1000000000
table 1/$A/1030720/1030720/100000000 2/$B/1500020480/900020480/1000000000
table 1/$A/1040960/1040960/100000000
table 1/$A/1051200/1051200/100000000
table 1/$A/1061440/1061440/100000000 2/$B/1500100000/900100000/1000000000
table 2/$B/1500110240/900110240/1000000000 1/$A/1071680/1071680/100000000
table 1/$A/1081920/1081920/100000000 2/$B/0/0/1000000000
table 1/$A/1092160/1092160/100000000 2/$B/0/0/1000000000
EOF
  start "$row"
  observe "$row" 2 10
  local two four six eight t
  two=$(status 100000.00 10.00 10.00)
  four=$(status 1100000.00 30.00 30.00)
  six=$(status 100000.00 10.00 10.00)
  eight=$(status 1100000.00 20.00 20.00)
  expect "tick 2: a rate" "$(look "$row" 2 label)" "$two"
  expect "tick 3 (adapter appears): nothing shown" "$(look "$row" 3 label)" "$two"
  expect "tick 3: no bar recorded" "$(look "$row" 3 bars)" "1,0,0,0,0,0,0,0"
  expect "tick 4: the true rate of both" "$(look "$row" 4 label)" "$four"
  expect "tick 5 (adapter goes): nothing shown" "$(look "$row" 5 label)" "$four"
  expect "tick 6: the true rate of the one left" "$(look "$row" 6 label)" "$six"
  expect "tick 7 (adapter back): nothing shown" "$(look "$row" 7 label)" "$six"
  expect "tick 8 (same two, other order): the true rate" "$(look "$row" 8 label)" "$eight"
  # Deleted, it stays in the table with its counters at zero, as Wine keeps it: the drop is no
  # rate, and after it the stale row is just one of the set.
  expect "tick 9 (its counters drop to zero): nothing shown" "$(look "$row" 9 label)" "$eight"
  expect "tick 10 (stale row still there): the true rate" "$(look "$row" 10 label)" "$(status 1100000.00 10.00 10.00)"
  expect "one bar per comparable tick, newest first" "$(look "$row" 10 bars)" "1,2,1,3,1,0,0,0"
  for t in 2 3 4 5 6 7 8 9 10; do
    case "$(look "$row" $t text)" in *-*) fail "tick $t: a negative rate: $(look "$row" $t text)" ;; esac
    [ "$(look "$row" $t tallest)" -lt 49 ] || fail "tick $t: a full bar"
  done
  close_and_wait "$window" "$pid"
  expect "icons only on comparable ticks" "$(requests)" \
    "add:64:1 modify:59:1 modify:59:1 modify:59:1 modify:59:1 modify:59:1 delete:none:1"
}

# Two copies at once, with Wine's own notification area: each has its window and its icon, and
# closing one takes only its own.
row_two_copies() {
  local row=two_copies
  standins_install
  # The same rate on every tick: the copies start a second or so apart, and each must show its
  # rate whichever of its ticks the look falls on.
  local k
  for k in $(seq 0 40); do
    echo "table 1/$A/$((100000 + 10240 * k))/$((100000 + 5120 * k))/100000000"
  done >"$work/$row.script"
  launch "$work/$row.first.out" "$work/$row.first.log" "$work/$row.script" --real-shell
  local first=$launched
  wine "$watch" windows 1 15000 >/dev/null || fail "the first copy shows no window"
  launch "$work/$row.second.out" "$work/$row.second.log" "$work/$row.script" --real-shell
  local second=$launched
  local windows
  windows=$(wine "$watch" windows 2 15000 | tr -d '\r' | awk '$1 == "window" {print $2}')
  expect "two main windows" "$(wc -w <<<"$windows")" 2
  check "the notification area holds two icons" wine "$probe" tray 2 5000
  local w1 w2 w
  w1=$(awk 'NR == 1' <<<"$windows")
  w2=$(awk 'NR == 2' <<<"$windows")
  # Each copy plays the script to itself: both show its rate from their second tick on.
  local deadline=$((SECONDS + 10))
  while [ "$(checks_in "$work/$row.first.log")" -lt 2 ] || [ "$(checks_in "$work/$row.second.log")" -lt 2 ]; do
    [ $SECONDS -lt $deadline ] || break
    sleep 0.05
  done
  sleep 0.2
  for w in $w1 $w2; do
    expect "window $w shows its own rate" "$(wine "$watch" label "$w" | tr -d '\r')" \
      "$(status 100000.00 10.00 5.00)"
  done
  wine "$watch" close "$w1" || fail "WM_CLOSE to $w1"
  # Whichever copy owned that window ends; the other keeps its window and its icon.
  local ended=""
  deadline=$((SECONDS + 10))
  while [ -z "$ended" ] && [ $SECONDS -lt $deadline ]; do
    kill -0 "$first" 2>/dev/null || ended=$first
    kill -0 "$second" 2>/dev/null || ended=${ended:-$second}
    sleep 0.05
  done
  if [ -z "$ended" ]; then
    fail "neither copy ended after WM_CLOSE"
    return
  fi
  reap "$ended"
  expect "the closed copy's exit code" "$reaped_rc" 0
  local other=$first
  [ "$ended" = "$first" ] && other=$second
  expect "the other copy still runs" "$(kill -0 "$other" 2>/dev/null && echo yes)" yes
  check "the other copy's window is still there and answers" wine "$watch" alive "$w2"
  check "the notification area holds the other copy's icon" wine "$probe" tray 1 3000
  close_and_wait "$w2" "$other"
  check "no icon is left in the notification area" wine "$probe" tray 0 3000
}

# Three rows of 2 Gbit/s: the link speed is 6,000,000 kbit/s, not a figure wrapped at 32 bits.
row_link_speed_over_32_bits() {
  local row=link_speed_over_32_bits
  standins_install
  cat >"$work/$row.script" <<EOF
table 1/$A/1000/1000/2000000000 2/$B/1000/1000/2000000000 3/02-00-00-00-00-0c/1000/1000/2000000000
table 1/$A/2024/1000/2000000000 2/$B/1000/1000/2000000000 3/02-00-00-00-00-0c/1000/1000/2000000000
EOF
  start "$row"
  observe "$row" 2 2
  expect "tick 2: label begins 6000000.00" "$(look "$row" 2 label)" "$(status 6000000.00 1.00 0.00)"
  close_and_wait "$window" "$pid"
}

rows="standins_answer_like_wine ip_helper_missing ip_helper_without_getiftable ip_helper_refusing_to_load getiftable_errors
  513_rows 514_rows offline_then_online netshell_missing netshell_up_to_60
  one_spurious_taskbar_created thousand_taskbar_created refused_add_then_taskbar_created
  adapter_comes_and_goes two_copies link_speed_over_32_bits"
failed_rows=""
for row in ${only_rows:-$rows}; do
  echo "=== $row"
  row_failures=0
  started=$SECONDS
  "row_$row"
  cleanup
  # A script line the stand-ins could not read would make the row test something else.
  if grep -h ' script error ' "$work/$row".*log 2>/dev/null; then fail "the row's script has errors"; fi
  echo "    ($((SECONDS - started)) s; log, script and looks in $work/$row.*)"
  if [ $row_failures -gt 0 ]; then
    failures=$((failures + 1))
    failed_rows="$failed_rows $row"
  fi
done

if [ $failures -eq 0 ]; then
  echo "faults: every row passed"
  exit 0
fi
echo "faults: $failures row(s) failed:$failed_rows"
exit 1
