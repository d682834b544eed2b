#!/usr/bin/env bash
# End-to-end test of netglance.exe on live traffic, with nothing standing in for the system:
# Wine's own IP Helper reads the kernel's counters while a veth pair, one end in a network
# namespace of this test's own, carries a known volume each way. The label's Вх and Исх must
# agree with the kernel's byte counters, summed over the run and tick by tick, and the newest
# graph column must follow Вх (live_check.py says exactly how).
#
# usage: run_live.sh <netglance.exe> <live_reader.exe>
# Needs root and network namespaces; without them it exits 77, which ctest reports as skipped.
# Takes WINEPREFIX and DISPLAY from the environment (scripts/test sets them up); with either
# missing it starts a Wine session of its own. The namespace, the veth pair and every process
# it started are removed on the way out, whatever happened.
set -u

exe=$(readlink -f "$1")
reader=$(readlink -f "$2")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build_dir=$(dirname "$exe")
artifacts="$build_dir/live"
SKIP=77

skip() {
  echo "SKIP: $*"
  exit $SKIP
}

[ "$(id -u)" -eq 0 ] || skip "needs root to create a network namespace and a veth pair"
command -v ip >/dev/null || skip "no ip command (iproute2)"
python=$(command -v python3) || skip "no python3 to generate the traffic"
# live_check.py imports live_traffic.py: no bytecode cache in the source tree.
export PYTHONDONTWRITEBYTECODE=1

# One run at a time on this machine, whatever the checkout: the program counts every interface
# of the root namespace, so another run's veth coming or going would change what this one sees.
# Wine may start background processes of the prefix that outlive this script: none of them may
# inherit the lock (hence "9>&-" on every wine command below).
exec 9>/tmp/netglance-live-traffic.lock
flock -w 100 9 || { echo "FAIL: another live-traffic run held the lock for 100 s"; exit 1; }

# Names of this run only, and the traffic's port.
ns="ngl-live-$$"
veth="nglr$$"
peer="ngln$$"
port=$((40000 + $$ % 20000))
pids=()
own_session=0
program_pid=""

cleanup() {
  local pid
  for pid in "${pids[@]}" $program_pid; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}" $program_pid; do wait "$pid" 2>/dev/null; done
  # Deleting one end of a veth pair deletes the other; the namespace goes with its last process.
  ip link del "$veth" 2>/dev/null
  ip netns del "$ns" 2>/dev/null
  [ $own_session -eq 0 ] || wine_session_stop
}
trap cleanup EXIT
# A test that is stopped (ctest's timeout, Ctrl+C) cleans up too.
trap 'exit 1' TERM INT HUP

ip netns add "$ns" 2>/dev/null || skip "cannot create a network namespace (ip netns add)"
ip link add "$veth" type veth peer name "$peer" 2>/dev/null || skip "cannot create a veth pair"
ip link set "$peer" netns "$ns" || skip "cannot move a veth end into the namespace"

# A /30 of the documentation range 198.51.100.0/24 that no interface of this machine uses yet:
# the route to it then leads only over this veth.
subnet=""
for i in $(seq 0 63); do
  candidate=$(( ($$ + i) % 64 * 4 ))
  if ! ip -o -4 addr show | grep -q "198\.51\.100\.$((candidate + 1))/\|198\.51\.100\.$((candidate + 2))/"; then
    subnet=$candidate
    break
  fi
done
[ -n "$subnet" ] || { echo "FAIL: no free /30 in 198.51.100.0/24"; exit 1; }
here_ip="198.51.100.$((subnet + 1))"
there_ip="198.51.100.$((subnet + 2))"

set -e
# No IPv6 on the pair: its neighbour discovery would only add traffic of its own.
sysctl -qw "net.ipv6.conf.$veth.disable_ipv6=1"
ip netns exec "$ns" sysctl -qw "net.ipv6.conf.$peer.disable_ipv6=1"
ip addr add "$here_ip/30" dev "$veth"
ip link set "$veth" up
ip netns exec "$ns" ip addr add "$there_ip/30" dev "$peer"
ip netns exec "$ns" ip link set "$peer" up
ip netns exec "$ns" ip link set lo up
set +e
echo "--- veth $veth ($here_ip) <-> $peer ($there_ip) in namespace $ns"

if [ -z "${DISPLAY:-}" ] || [ -z "${WINEPREFIX:-}" ]; then
  export NETGLANCE_WIN32_BUILD="${NETGLANCE_WIN32_BUILD:-$build_dir}"
  # shellcheck source=../../scripts/lib/wine-session.sh
  source "$root/scripts/lib/wine-session.sh"
  wine_session_start 9>&-
  trap cleanup EXIT
  own_session=1
fi
rm -rf "$artifacts"
mkdir -p "$artifacts"

# Wine's own IP Helper, not a stand-in that another test may have put into the prefix.
system_iphlpapi="$WINEPREFIX/drive_c/windows/system32/iphlpapi.dll"
if ! grep -qa "Wine builtin DLL" "$system_iphlpapi" 2>/dev/null || [[ "${WINEDLLOVERRIDES:-}" == *iphlpapi* ]]; then
  echo "FAIL: $system_iphlpapi is not Wine's own IP Helper, or an override replaces it"
  exit 1
fi

# The program sees the veth end of this namespace, and only that end.
wine "$reader" ifaces 9>&- | tr -d '\r' >"$artifacts/ifaces.txt"
cat "$artifacts/ifaces.txt"
if ! grep -q "^iface $veth " "$artifacts/ifaces.txt"; then
  echo "FAIL: Wine's interface table does not list $veth"
  exit 1
fi

# Sinks on both sides, so that the datagrams end in a socket rather than in ICMP replies.
traffic="$here/live_traffic.py"
"$python" "$traffic" sink "$here_ip" "$port" 60 &
pids+=($!)
ip netns exec "$ns" "$python" "$traffic" sink "$there_ip" "$port" 60 &
pids+=($!)
# Loopback traffic that the program must leave out: lo has no hardware address.
"$python" "$traffic" sink 127.0.0.1 "$port" 60 &
pids+=($!)
"$python" "$traffic" send 127.0.0.1 "$port" 1200 60:51200 >/dev/null &
pids+=($!)
# A trickle each way for the whole run: the program sets its label once per tick, and the
# reader sees a tick only when the text changes, which an idle machine's "0.00" would not.
ip netns exec "$ns" "$python" "$traffic" trickle "$here_ip" "$port" 60 &
pids+=($!)
"$python" "$traffic" trickle "$there_ip" "$port" 60 &
pids+=($!)

wine "$exe" >"$artifacts/program.log" 2>&1 9>&- &
program_pid=$!
stop="$artifacts/stop"
# Made here, not by the reader's redirection in the background: the polls below read it at once.
: >"$artifacts/ticks.raw"
wine "$reader" watch "Z:$stop" "$veth" >"$artifacts/ticks.raw" 2>&1 9>&- &
reader_pid=$!
pids+=($reader_pid)

ticks() {
  local count
  count=$(grep -c '^tick' "$artifacts/ticks.raw")
  echo "${count:-0}"
}
# wait_ticks <count> <seconds>: until the reader has seen <count> ticks.
wait_ticks() {
  local deadline=$((SECONDS + $2))
  while [ "$(ticks)" -lt "$1" ]; do
    if [ $SECONDS -ge $deadline ] || ! kill -0 $reader_pid 2>/dev/null; then
      # Traffic crosses the veth in every second, so each tick changes the label's figures.
      echo "FAIL: the label changed $(ticks) times, not $1, within $2 s although traffic flows" \
        "over $veth all the time: the program does not show it; the reader's output:"
      cat "$artifacts/ticks.raw"
      echo "--- output of the program:"
      cat "$artifacts/program.log"
      exit 1
    fi
    sleep 0.05
  done
}

# The first tick the reader sees is where the run's sums start; the next shows the trickle only.
wait_ticks 2 20
# Two phases each way, of different rates, so that bars of different heights appear: in
# 300 then 120 KB/s, out 100 then 250 KB/s (bytes on the wire, headers included).
in_rates=(307200 122880)
out_rates=(102400 256000)
seconds=4
echo "--- traffic from tick $(ticks) on"
ip netns exec "$ns" "$python" "$traffic" send "$here_ip" "$port" 1200 \
  "$seconds:${in_rates[0]}" "$seconds:${in_rates[1]}" >"$artifacts/sent-in.txt" &
sender_in=$!
"$python" "$traffic" send "$there_ip" "$port" 1200 \
  "$seconds:${out_rates[0]}" "$seconds:${out_rates[1]}" >"$artifacts/sent-out.txt" &
sender_out=$!
pids+=($sender_in $sender_out)
wait $sender_in $sender_out
for sent in sent-in sent-out; do
  if ! grep -q '^sent [0-9]* [0-9]*$' "$artifacts/$sent.txt"; then
    echo "FAIL: the traffic generator did not finish ($sent):"
    cat "$artifacts/$sent.txt"
    exit 1
  fi
done
# Two ticks after the traffic ended: the first still shows its last part, the second the trickle.
wait_ticks $(($(ticks) + 2)) 6
touch "$stop"
wait $reader_pid
wine "$reader" close 9>&-

rc=0
"$python" "$here/live_check.py" "$artifacts/ticks.raw" "$veth" "$peer" \
  "$(cut -d' ' -f3 "$artifacts/sent-in.txt")" "$(cut -d' ' -f3 "$artifacts/sent-out.txt")" \
  "$(IFS=,; echo "${in_rates[*]}")" "$(IFS=,; echo "${out_rates[*]}")" || rc=1

# The program closes with exit code 0.
deadline=$((SECONDS + 10))
while kill -0 "$program_pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.05; done
if kill -0 "$program_pid" 2>/dev/null; then
  echo "FAIL: netglance.exe still runs 10 s after WM_CLOSE"
  rc=1
else
  code=0
  wait "$program_pid" || code=$?
  program_pid=""
  if [ $code -eq 0 ]; then echo "ok:   netglance.exe ended with exit code 0"
  else echo "FAIL: netglance.exe ended with exit code $code"; rc=1; fi
fi
[ $rc -eq 0 ] && echo "live: all checks passed" || echo "live: failed; ticks and program output in $artifacts"
exit $rc
