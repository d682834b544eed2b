#!/usr/bin/env bash
# End-to-end test of netglance.exe as a user meets it: start it under Wine, look at its window,
# label, graph and tray icon from another process (e2e_probe.exe), then close it the ways a user
# and the system do, and check that it ends with exit code 0 and leaves nothing behind.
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

failures=0
program_pid=""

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

start_program() {
  local log="$artifacts/$1.log"
  wine "$exe" >"$log" 2>&1 &
  program_pid=$!
  echo "--- started netglance.exe (pid $program_pid, run '$1')"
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
trap 'cleanup; [ $own_session -eq 0 ] || wine_session_stop' EXIT

if [ -n "$(own_leftovers)" ]; then
  echo "FAIL: a netglance.exe already runs in $WINEPREFIX; cannot tell it from the one under test"
  exit 1
fi

# Run 1: what a user sees, the shell restarting, WM_QUIT, then Alt+F4.
if start_program look; then
  # Until a rate is known (two samples, a second apart) the label keeps its start-up text, no bar
  # is drawn and the tray shows the start-up icon: look at these first.
  probe initial 1500 "$artifacts/initial.bmp"
  probe tray 1 5000 && probe tray-icon startup "$artifacts/tray-startup.bmp"
  probe window
  probe status 6000
  probe pixels 3000 "$artifacts/running.bmp"
  # Once a rate is known the icon shows the activity of the last second, not the start-up icon.
  probe tray-icon activity "$artifacts/tray-running.bmp"

  # A shell that restarts loses the icons and tells every window with "TaskbarCreated".
  if probe tray-delete && probe tray 0 3000; then
    probe taskbar-created
    # The icon comes back as it was: the activity picture, not the start-up one.
    probe tray 1 3000 && probe tray-icon activity "$artifacts/tray-restored.bmp"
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
  check_nothing_left
fi

# Run 2: the window closed by a WM_CLOSE from another process.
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
