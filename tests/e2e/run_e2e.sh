#!/usr/bin/env bash
# End-to-end test of netglance.exe as a user meets it: start it under Wine, look at its window,
# label, graph and tray icon from another process (e2e_probe.exe), then close it the ways a user
# and the system do, and check that it ends with exit code 0 and leaves nothing behind.
#
# The program sees scripted counters (scripted_counters.txt, played by the stand-in IP Helper and
# WinINet of tests/standins), so that it shows each tray state, bars of several heights and
# rates that are not zero. What it must show is worked out from the script and the stand-ins'
# log by expected_view.awk, never from the program's own code. The log's time stamps also give
# the interval between the program's ticks.
#
# usage: run_e2e.sh <netglance.exe> <e2e_probe.exe>
# Takes WINEPREFIX and DISPLAY from the environment (scripts/test sets them up through
# scripts/lib/wine-session.sh); with either missing it starts a session of its own.
set -u

exe=$(readlink -f "$1")
probe=$(readlink -f "$2")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build_dir=$(dirname "$exe")
# Captures of the window and the program's own output, for a person to look at afterwards.
artifacts="$build_dir/e2e"
mkdir -p "$artifacts"

own_session=0
if [ -z "${DISPLAY:-}" ] || [ -z "${WINEPREFIX:-}" ]; then
  export NETGLANCE_WIN32_BUILD="${NETGLANCE_WIN32_BUILD:-$build_dir}"
  # shellcheck source=../../scripts/lib/wine-session.sh
  source "$root/scripts/lib/wine-session.sh"
  wine_session_start
  own_session=1
fi

# The tray icons come from netshell.dll, which Wine lacks: the build makes a stand-in, and the
# session puts it where Windows keeps the real one. Make sure the one of this build is there.
netshell="$build_dir/tests/support/netshell/netshell.dll"
if [ -f "$netshell" ] && ! cmp -s "$netshell" "$WINEPREFIX/drive_c/windows/system32/netshell.dll"; then
  cp "$netshell" "$WINEPREFIX/drive_c/windows/system32/netshell.dll"
fi

# Stand-ins go into this prefix's system directory for the scripted runs; the registry names them
# in overrides for netglance.exe alone (standins.sh says why), and both are taken out again
# before the last run.
export STANDINS_BUILD="$build_dir"
# shellcheck source=../standins/standins.sh
source "$root/tests/standins/standins.sh"
scripted="$here/scripted_counters.txt"
view="$here/expected_view.awk"
ticker="$build_dir/tests/soak/soak_ticker.exe"

failures=0
program_pid=""
standin_log=""
run_mode=""

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# probe <command> [args]: runs one probe command and counts its failure.
probe() {
  echo "--- probe $*"
  if ! wine "$probe" "$@"; then
    failures=$((failures + 1))
    return 1
  fi
}

# start_program <run name> [plain|scripted|scripted-tray]: plain sees Wine's own IP Helper and
# WinINet; scripted sees the stand-ins and the recording shell; scripted-tray the stand-ins and
# Wine's own shell, so that its icons show in the notification area.
start_program() {
  local log="$artifacts/$1.log" mode=${2:-plain}
  run_mode=$mode
  standin_log="$artifacts/$1.standins.log"
  rm -f "$standin_log"
  case "$mode" in
    plain)
      wine "$exe" >"$log" 2>&1 &
      program_pid=$! ;;
    scripted|scripted-tray)
      if [ "$mode" = scripted ]; then
        standins_overrides_set netglance.exe iphlpapi wininet shell32
      else
        standins_overrides_set netglance.exe iphlpapi wininet
      fi
      NETGLANCE_STANDIN_SCRIPT="$scripted" NETGLANCE_STANDIN_LOG="$standin_log" \
        wine "$exe" >"$log" 2>&1 &
      program_pid=$! ;;
  esac
  echo "--- started netglance.exe (pid $program_pid, run '$1', $mode)"
  # A cold start can take over a second: poll for the window rather than sleeping.
  if ! probe find 15000; then
    fail "no main window; output of the program:"
    cat "$log"
    cleanup
    return 1
  fi
}

# wait_for_exit <seconds>: waits for the program to end; prints its exit code on success.
wait_for_exit() {
  local deadline=$((SECONDS + $1))
  while kill -0 "$program_pid" 2>/dev/null; do
    if [ $SECONDS -ge $deadline ]; then
      fail "netglance.exe still runs $1 s after it was asked to close"
      kill "$program_pid" 2>/dev/null
      wait "$program_pid" 2>/dev/null
      program_pid=""
      return 1
    fi
    sleep 0.05
  done
  local rc=0
  wait "$program_pid" || rc=$?
  program_pid=""
  if [ "$rc" -eq 0 ]; then
    echo "ok:   netglance.exe ended with exit code 0"
  else
    fail "netglance.exe ended with exit code $rc (expected 0)"
  fi
}

# Processes of this prefix that are, or debug, a netglance.exe. Other builds may run their own
# copies in prefixes of their own at the same time; those are not ours to count.
own_leftovers() {
  local pid
  for pid in $(pgrep -x 'netglance.exe'; pgrep -x 'winedbg'); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
      echo "$pid"
    fi
  done
}

check_nothing_left() {
  local left
  left=$(own_leftovers)
  if [ -n "$left" ]; then
    fail "processes left behind: $(ps -o pid=,args= -p "$(echo "$left" | paste -sd,)")"
  else
    echo "ok:   no netglance.exe or winedbg left in this prefix"
  fi
}

# The X window of the main window, found by a part of its (Cyrillic) title.
main_x_window() {
  xdotool search --name 'Трафик:' 2>/dev/null | head -n 1
}

# Ends a copy that did not close when asked, so that the next run starts alone.
cleanup() {
  if [ -n "$program_pid" ]; then
    kill "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
    program_pid=""
  fi
}
# A session of our own is stopped too: its Xvfb and wineserver would otherwise hold the output
# open, and ctest would wait for them until its timeout.
trap 'cleanup; standins_overrides_clear netglance.exe; standins_restore; [ $own_session -eq 0 ] || wine_session_stop' EXIT

# --- Reading the scripted runs ---------------------------------------------------------------

# GetIfTable calls the stand-in logged so far: the samples the program took.
samples_taken() {
  local n
  n=$(grep -c getiftable "$standin_log" 2>/dev/null) || true
  echo "${n:-0}"
}

# wait_for_samples <n> <seconds>
wait_for_samples() {
  local deadline=$((SECONDS + $2))
  while [ "$(samples_taken)" -lt "$1" ]; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
}

# expected_view [<n>]: what the program must show after its first <n> samples (all logged so far
# without <n>).
expected_view() { awk -v want_states=1 -v upto="${1:-}" -f "$view" "$scripted" "$standin_log"; }
field() { sed -n "s/^$1 //p"; }
# Windows-1251 bytes written as hex ("30 2e 30") in UTF-8, for a person to read.
readable() {
  local escaped
  escaped=$(sed 's/\([0-9a-f][0-9a-f]\) */\\x\1/g')
  # shellcheck disable=SC2059
  printf "$escaped" | iconv -f CP1251 -t UTF-8
}
# compare_field label|bars <what> <snapshot> <expected>: one field of the look against the model,
# shown readably (the label as text, the graph by its first 20 columns).
compare_field() {
  local shows wants
  shows=$(echo "$3" | field "$1")
  wants=$(echo "$4" | field "$1")
  if [ "$shows" = "$wants" ]; then
    echo "ok:   $2: $(shown_field "$1" "$shows")"
  else
    fail "$2: $(shown_field "$1" "$shows"), expected $(shown_field "$1" "$wants")"
  fi
}
shown_field() {
  if [ "$1" = label ]; then echo "\"$(echo "$2" | readable)\" ($2)"; else echo "$(echo "$2" | cut -d' ' -f1-20) ..."; fi
}
tray_state_name() {
  case "$1" in B) echo both ;; S) echo send ;; R) echo receive ;; I) echo idle ;; *) echo startup ;; esac
}

# check_view <first> <last> <what> [<label hex>]: once the program has taken sample <first>
# (and not yet sample <last> + 1), its label and graph must be exactly what the script implies
# after the samples it took, and, over Wine's own shell, the tray icon must show the state of
# the last one shown. A tick may
# come during the look: then it is taken again. With <label hex> the label must also be those
# bytes, written out here.
check_view() {
  local first=$1 last=$2 what=$3 literal=${4:-} before after snap expected state tray
  echo "--- the look after sample $first ($what)"
  if ! wait_for_samples "$first" 15; then
    fail "the program took $(samples_taken) samples, not $first, within 15 s"
    return 1
  fi
  for _ in 1 2 3 4 5 6; do
    before=$(samples_taken)
    [ "$before" -le "$last" ] || break
    snap=$(wine "$probe" snapshot | tr -d '\r')
    # Read again: a tick that was under way (waiting for the shell) shows in a difference.
    [ "$snap" = "$(wine "$probe" snapshot | tr -d '\r')" ] || continue
    expected=$(expected_view "$before")
    state=$(echo "$expected" | field states)
    state=$(tray_state_name "${state: -1}")
    # Wine's notification area shows the icons only when the program uses Wine's own shell.
    tray=""
    if [ "$run_mode" = scripted-tray ]; then
      tray=$(wine "$probe" tray-icon "$state" "$artifacts/tray-$what.bmp" | tr -d '\r')
    fi
    after=$(samples_taken)
    [ "$before" = "$after" ] || continue
    compare_field label "label after $before samples" "$snap" "$expected"
    if [ -n "$literal" ] && [ "$(echo "$snap" | field label)" != "$literal" ]; then
      fail "label is not \"$(echo "$literal" | readable)\" ($literal)"
    fi
    compare_field bars "graph columns from the left" "$snap" "$expected"
    if [ -n "$tray" ]; then
      echo "$tray"
      if echo "$tray" | grep -q '^FAIL'; then failures=$((failures + 1)); fi
    fi
    return 0
  done
  fail "no look at the $what state between two ticks"
}

# The program's own timer, measured from outside: the stand-in WinINet logs each connection
# check with a time stamp, and every tick makes exactly one.
check_tick_interval() {
  local intervals median
  intervals=$(awk '/ online / { if (seen) printf "%.1f\n", $1 - last; last = $1; seen = 1 }' "$standin_log" | sort -n)
  local count
  count=$(echo "$intervals" | grep -c . || true)
  if [ "$count" -lt 5 ]; then
    fail "only $count intervals between connection checks in $standin_log"
    return 1
  fi
  median=$(echo "$intervals" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
  if awk -v m="$median" 'BEGIN { exit !(m >= 900 && m <= 1100) }'; then
    echo "ok:   ticks come once a second: median interval $median ms over $count intervals"
  else
    fail "median interval between ticks is $median ms over $count intervals (expected 1000 +- 100)"
  fi
}

# The requests the recording shell logged over a run: the start-up icon first, then one change
# per shown tick with the icon of its state (positions 59 both, 60 send, 61 receive, 62 idle), all
# for the same window, and at the end one remove for it.
check_tray_requests() {
  local notes add window changes states wanted removes
  notes=$(grep ' notify ' "$standin_log")
  add=$(echo "$notes" | head -n 1)
  window=$(echo "$add" | sed -n 's/.* hwnd=\([^ ]*\) .*/\1/p')
  if echo "$add" | grep -q " notify add hwnd=$window uid=1 flags=3 callback=12501 icon=64 .* -> 1 "; then
    echo "ok:   first request: add the start-up icon (64) for window $window, accepted"
  else
    fail "first request is not an accepted add of icon 64 with callback 12501: $add"
  fi
  changes=$(echo "$notes" | sed 1d | grep ' notify modify ')
  states=$(echo "$changes" | sed -n "s/.* notify modify hwnd=$window uid=1 flags=2 callback=0 icon=\([0-9]*\) .* -> 1 .*/\1/p" |
    tr '\n' ' ' | sed 's/ $//')
  wanted=$(expected_view | field states | sed 's/./& /g; s/B/59/g; s/S/60/g; s/R/61/g; s/I/62/g; s/ $//')
  if [ -n "$wanted" ] && [ "$states" = "$wanted" ]; then
    echo "ok:   one accepted change per shown tick, icons $states"
  else
    fail "changes: icons '$states', expected '$wanted' (one per shown tick, accepted, for $window)"
  fi
  removes=$(echo "$notes" | grep -c ' notify delete ' || true)
  if [ "$removes" -eq 1 ] && echo "$notes" | tail -n 1 | grep -q " notify delete hwnd=$window uid=1 .* -> 1 "; then
    echo "ok:   the last request removes the icon of window $window, accepted"
  else
    fail "expected exactly one remove, last and accepted, for $window: $(echo "$notes" | tail -n 1)"
  fi
}

if [ -n "$(own_leftovers)" ]; then
  echo "FAIL: a netglance.exe already runs in $WINEPREFIX; cannot tell it from the one under test"
  exit 1
fi

# No icon of an earlier program may be left in the notification area: the counts below are ours.
probe tray 0 3000
standins_overrides_clear netglance.exe
standins_install

# Run 1: what a user sees over scripted counters, the shell restarting, WM_QUIT, then Alt+F4.
if start_program look scripted-tray; then
  # The first sample has nothing to compare with, and three offline ticks follow it: until the
  # fifth tick the label keeps its start-up text, no bar is drawn and the tray shows the
  # start-up icon. Look at these first.
  probe initial 1500 "$artifacts/initial.bmp"
  probe tray 1 5000 && probe tray-icon startup "$artifacts/tray-startup.bmp"
  probe window
  [ "$(samples_taken)" -le 1 ] || fail "the start-up look was checked after $(samples_taken) samples"

  # "154000.00 Кбит/с    Вх=100.02 Кб/c    Исх=10.00 Кб/c"
  check_view 2 4 both-10 "31 35 34 30 30 30 2e 30 30 20 ca e1 e8 f2 2f f1 20 20 20 20 c2 f5 3d 31 30 30 2e 30 32 20 ca e1 2f 63 20 20 20 20 c8 f1 f5 3d 31 30 2e 30 30 20 ca e1 2f 63"
  check_view 5 7 send-only
  check_view 8 10 receive-25
  check_view 11 13 both-50
  probe status 1000
  probe pixels 1000 "$artifacts/running.bmp"
  check_view 14 16 receive-70
  check_view 17 1000000 idle

  # A shell that restarts loses the icons and tells every window with "TaskbarCreated".
  if probe tray-delete && probe tray 0 3000; then
    probe taskbar-created
    # The icon comes back as it was, and keeps following the ticks: idle by now.
    probe tray 1 3000 && probe tray-icon idle "$artifacts/tray-restored.bmp"
  fi

  # Clicks on the tray icon and on the graph do nothing; the graph last, so that the main window
  # is active again afterwards.
  for target in tray graph; do
    point=$(wine "$probe" where "$target" | tr -d '\r' | tail -n 1)
    if [[ "$point" =~ ^[0-9]+\ [0-9]+$ ]]; then
      echo "--- click, right-click and double-click on the $target at $point"
      # shellcheck disable=SC2086
      xdotool mousemove $point click 1 click 3 click --repeat 2 1
    else
      fail "nothing to click for the $target: $point"
    fi
  done
  probe unmoved
  probe tray 1 1000

  # WM_QUIT is no way to end this program: only closing its window is.
  probe quit 1500

  xid=$(main_x_window)
  if [ -z "$xid" ]; then
    fail "no X window titled like the main window"
  else
    # Real key presses (XTEST) to the focused window, as a user's keyboard gives them. Events
    # sent to the window itself (key --window) race its destruction: the key-ups then fail, and
    # Wine keeps Alt and F4 held down for the next program of the session, which closes at once.
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$xid" ] || xdotool windowfocus "$xid" 2>/dev/null
    if [ "$(xdotool getwindowfocus 2>/dev/null)" != "$xid" ]; then
      fail "the main window (X window $xid) does not have the keyboard focus"
    fi
    echo "--- xdotool key alt+F4 with X window $xid focused"
    xdotool key alt+F4
    wait_for_exit 10
    probe tray 0 3000
  fi
  cleanup
  check_tick_interval
  check_nothing_left
fi

# Run 2: the shell's side of the same script, read from the recording shell's log, with ticks
# driven faster from outside (the program's own timer keeps ticking too).
if start_program requests scripted; then
  echo "--- soak_ticker 24"
  wine "$ticker" 24 "$standin_log" || fail "the program did not take 24 ticks posted from outside"
  check_view 17 1000000 requests-end
  probe close
  wait_for_exit 10
  check_tray_requests
  check_nothing_left
fi
standins_overrides_clear netglance.exe
standins_restore

# Run 3: the window closed by a WM_CLOSE from another process, over Wine's own IP Helper.
if start_program close; then
  probe tray 1 5000
  probe close
  wait_for_exit 10
  probe tray 0 3000
  check_nothing_left
fi

if [ $failures -eq 0 ]; then
  echo "e2e: all checks passed"
  exit 0
fi
echo "e2e: $failures failure(s); captures and program output in $artifacts"
exit 1
