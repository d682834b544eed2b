#!/usr/bin/env bash
# Planted DLLs: copies of planted.dll named wininet.dll, iphlpapi.dll and netshell.dll lie beside
# a copy of netglance.exe and in the directory it is started from, and the load order for that
# exe prefers a native DLL to Wine's own (what Windows does for a DLL that is not a KnownDLL).
# The program must run none of their code (no ".ran" mark appears) and show none of their icons:
# the tray shows the system directory's netshell.dll picture (the test prefix's stand-in), and
# the connection check and the samples are answered by the system directory's WinINet and IP
# Helper (the scripted stand-ins of tests/standins, whose log says so).
#
# usage: run_planting.sh <netglance.exe> <planted.dll> <e2e_probe.exe>
# Takes WINEPREFIX and DISPLAY from the environment (scripts/test sets them up); with either
# missing it starts a session of its own.
set -u

exe=$(readlink -f "$1")
planted=$(readlink -f "$2")
probe=$(readlink -f "$3")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build_dir=$(dirname "$exe")

own_session=0
if [ -z "${DISPLAY:-}" ] || [ -z "${WINEPREFIX:-}" ]; then
  export NETGLANCE_WIN32_BUILD="${NETGLANCE_WIN32_BUILD:-$build_dir}"
  # shellcheck source=../../scripts/lib/wine-session.sh
  source "$root/scripts/lib/wine-session.sh"
  wine_session_start
  own_session=1
fi
export STANDINS_BUILD="$build_dir"
# shellcheck source=../standins/standins.sh
source "$root/tests/standins/standins.sh"

work="$build_dir/planting"
rm -rf "$work"
mkdir -p "$work/app" "$work/cwd"
log="$work/standins.log"
script="$work/script.txt"
# One interface whose counters never move: from the first tick on the tray shows "idle".
echo "table 1/00-11-22-33-44-55/0/0/0" >"$script"

failures=0
program_pid=""
ok() { echo "ok:   $*"; }
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
probe() {
  echo "--- probe $*"
  wine "$probe" "$@" || { failures=$((failures + 1)); return 1; }
}
finish() {
  if [ -n "$program_pid" ]; then
    kill "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
  fi
  standins_overrides_clear netglance.exe
  standins_restore
  [ $own_session -eq 0 ] || wine_session_stop
}
trap finish EXIT

cp "$exe" "$work/app/netglance.exe"
for dir in app cwd; do
  for name in wininet.dll iphlpapi.dll netshell.dll; do cp "$planted" "$work/$dir/$name"; done
done

standins_install --iphlpapi normal --netshell normal
standins_prime
# Native first for the three names, for this exe alone. shell32 stays Wine's own, with its
# notification area.
key='HKCU\Software\Wine\AppDefaults\netglance.exe\DllOverrides'
for dll in wininet iphlpapi netshell; do
  wine reg add "$key" /v "$dll" /d native,builtin /f >/dev/null 2>&1 || fail "cannot set the override for $dll"
done

# The marks are real: the same file, loaded as code, leaves one.
control="$work/control"
mkdir -p "$control"
cp "$planted" "$control/planted.dll"
wine rundll32.exe "$(winepath -w "$control/planted.dll")",PlantedEntry >/dev/null 2>&1
if [ -f "$control/planted.dll.ran" ]; then
  ok "control: planted.dll marks its directory when its code runs"
else
  fail "control: planted.dll left no mark when loaded as code; the check below would prove nothing"
fi

echo "--- netglance.exe from $work/app, started in $work/cwd"
(cd "$work/cwd" && NETGLANCE_STANDIN_SCRIPT="$script" NETGLANCE_STANDIN_LOG="$log" \
  exec wine "$work/app/netglance.exe" >"$work/netglance.out" 2>&1) &
program_pid=$!

if probe find 15000; then
  # The second tick is the first to compare two samples and show the activity (idle); once the
  # program answers between ticks, its icon change is through.
  samples() {
    local n
    n=$(grep -c ' getiftable ' "$log" 2>/dev/null) || true
    echo "${n:-0}"
  }
  deadline=$((SECONDS + 30))
  until [ "$(samples)" -ge 2 ] || [ $SECONDS -ge $deadline ]; do sleep 0.05; done
  picture=idle
  if [ "$(samples)" -ge 2 ]; then
    ok "the system directory's WinINet and IP Helper answered two ticks"
    probe snapshot >/dev/null
  else
    fail "$(samples) samples reached the system directory's IP Helper in 30 s, not 2 (log: $(tail -n 3 "$log" 2>/dev/null))"
    # Without ticks the start-up icon stays; it too must be the system directory's.
    picture=startup
  fi
  probe tray 1 5000
  probe tray-icon "$picture" "$work/tray.bmp"
  probe close
  deadline=$((SECONDS + 15))
  while kill -0 "$program_pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.05; done
  rc=0
  if kill -0 "$program_pid" 2>/dev/null; then
    fail "netglance.exe still runs 15 s after it was asked to close"
  else
    wait "$program_pid" || rc=$?
    program_pid=""
    [ "$rc" -eq 0 ] && ok "netglance.exe ended with exit code 0" || fail "netglance.exe ended with exit code $rc"
  fi
else
  fail "no main window; output of the program: $(cat "$work/netglance.out")"
fi

marks=$(find "$work/app" "$work/cwd" -name '*.ran' -printf '%P ' 2>/dev/null)
if [ -z "$marks" ]; then
  ok "no planted DLL ran (no mark beside the exe or in the current directory)"
else
  fail "planted code ran: $marks"
fi

[ $failures -eq 0 ] || { echo "planting: $failures failure(s)"; exit 1; }
echo "planting: all checks passed"
