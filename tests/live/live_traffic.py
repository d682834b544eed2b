#!/usr/bin/env python3
"""UDP traffic of a known volume for the live-traffic test.

    live_traffic.py sink <address> <port> <seconds>
        binds a UDP socket and drains it for at most <seconds>, so that the datagrams end in a
        socket (no ICMP "port unreachable" flows back to add traffic of its own)
    live_traffic.py send <address> <port> <payload bytes> <seconds>:<bytes per second> ...
        sends datagrams paced to each phase's rate, one phase after the other, and prints
        "sent <datagrams> <bytes on the wire>" at the end
    live_traffic.py filler <port> <namespace> <interface> <counter> <seconds>
        fills on request, for at most <seconds>: takes "fill <bytes>" datagrams on 127.0.0.1:<port>
        (in this namespace), and for each one sends Ethernet frames of the largest size from
        <interface> (in <namespace>) until the file <counter> (a byte counter of the kernel's) has
        grown by <bytes>; then answers the request's sender "filled <from> <to> <milliseconds>",
        the counter before and after the fill and how long it took
    live_traffic.py request <port> <bytes>
        asks the filler on 127.0.0.1:<port> for a fill and prints its answer
    live_traffic.py trickle <address> <port> <seconds> <quiet file>
        twenty datagrams a second of random sizes, at most TRICKLE_MAX bytes a second on the
        wire: no two seconds carry quite the same number of bytes; none while <quiet file> exists

All stop by themselves. On the wire a datagram is its payload plus 42 bytes: UDP (8), IPv4 (20)
and Ethernet (14) headers, which is what a veth's byte counters count.

A fill's frames carry an EtherType that no protocol of the kernel takes (IEEE's for local
experiments) to an address that is not the receiving end's: the receiver counts each frame and
drops it before any protocol sees it, so nothing answers and the pair needs no IP address. That
is far cheaper than datagrams (no IP, no UDP, no socket to deliver to), and several senders share
the work: 2^31 bytes take about 0.1 s here, 0.25 s on two busy CPUs, where one sender of
datagrams took 0.6 s and 2.9 s.
"""
import ctypes
import os
import random
import socket
import struct
import sys
import time

WIRE_OVERHEAD = 8 + 20 + 14
TRICKLE_PER_SECOND = 20
TRICKLE_LARGEST = 512
TRICKLE_MAX = TRICKLE_PER_SECOND * (TRICKLE_LARGEST + WIRE_OVERHEAD)


def sink(address, port, seconds):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind((address, port))
    sock.settimeout(0.2)
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            sock.recv(65536)
        except socket.timeout:
            pass


def trickle(address, port, seconds, quiet):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    start = time.monotonic()
    while time.monotonic() - start < seconds:
        if not os.path.exists(quiet):
            sock.sendto(bytes(random.randint(16, TRICKLE_LARGEST)), (address, port))
        time.sleep(1.0 / TRICKLE_PER_SECOND)


# The frame of a fill: to a locally administered address no interface here has, from another,
# of the experimental EtherType, with the largest payload a veth of MTU 65535 passes.
FILL_FRAME = (bytes.fromhex("026e67000001") + bytes.fromhex("026e67000002") + struct.pack("!H", 0x88B5) +
              bytes(65535))
FILL_SENDERS = 4
CLONE_NEWNET = 0x40000000


def read_counter(counter):
    counter.seek(0)
    return int(counter.read())


def fill_until(interface, counter_path, target):
    """One sender: frames from <interface> until the counter has reached <target>."""
    sock = socket.socket(socket.AF_PACKET, socket.SOCK_RAW)
    sock.bind((interface, 0))
    with open(counter_path) as counter:
        while read_counter(counter) < target:
            for _ in range(16):
                sock.send(FILL_FRAME)


def fill(interface, counter_path, volume):
    with open(counter_path) as counter:
        start = time.monotonic()
        before = read_counter(counter)
        senders = []
        for _ in range(FILL_SENDERS):
            pid = os.fork()
            if pid == 0:
                code = 1
                try:
                    fill_until(interface, counter_path, before + volume)
                    code = 0
                finally:
                    os._exit(code)
            senders.append(pid)
        failed = [pid for pid in senders if os.waitpid(pid, 0)[1] != 0]
        after = read_counter(counter)
        milliseconds = round((time.monotonic() - start) * 1000)
    if failed:
        raise RuntimeError(f"{len(failed)} of the fill's senders failed")
    return before, after, milliseconds


def filler(port, namespace, interface, counter_path, seconds):
    control = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    control.bind(("127.0.0.1", port))
    control.settimeout(0.5)
    # The control socket stays where it was made; the senders' sockets are made in the namespace.
    # The mounts stay this namespace's: <counter> is read where the caller found it.
    libc = ctypes.CDLL(None, use_errno=True)
    with open(f"/run/netns/{namespace}") as ns:
        if libc.setns(ns.fileno(), CLONE_NEWNET) != 0:
            raise OSError(ctypes.get_errno(), f"setns into {namespace}")
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            request, sender = control.recvfrom(64)
        except socket.timeout:
            continue
        words = request.split()
        if len(words) != 2 or words[0] != b"fill":
            control.sendto(b"refused " + request, sender)
            continue
        try:
            before, after, milliseconds = fill(interface, counter_path, int(words[1]))
        except (OSError, RuntimeError) as e:
            control.sendto(f"failed {e}".encode(), sender)
            continue
        control.sendto(f"filled {before} {after} {milliseconds}".encode(), sender)


def request(port, volume):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.settimeout(60)
    sock.sendto(f"fill {volume}".encode(), ("127.0.0.1", port))
    answer = sock.recv(200).decode()
    print(answer, flush=True)
    return 0 if answer.startswith("filled ") else 1


def send(address, port, payload, phases):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    data = bytes(payload)
    datagrams = 0
    for seconds, rate in phases:
        start = time.monotonic()
        sent_here = 0
        while True:
            elapsed = time.monotonic() - start
            if elapsed >= seconds:
                break
            # Catch up with the schedule of this phase, counting bytes on the wire.
            while (sent_here + 1) * (payload + WIRE_OVERHEAD) <= rate * elapsed:
                sock.sendto(data, (address, port))
                sent_here += 1
            time.sleep(0.002)
        datagrams += sent_here
    print(f"sent {datagrams} {datagrams * (payload + WIRE_OVERHEAD)}", flush=True)


def main(argv):
    if len(argv) == 5 and argv[1] == "sink":
        sink(argv[2], int(argv[3]), float(argv[4]))
        return 0
    if len(argv) == 6 and argv[1] == "trickle":
        trickle(argv[2], int(argv[3]), float(argv[4]), argv[5])
        return 0
    if len(argv) == 7 and argv[1] == "filler":
        filler(int(argv[2]), argv[3], argv[4], argv[5], float(argv[6]))
        return 0
    if len(argv) == 4 and argv[1] == "request":
        return request(int(argv[2]), int(argv[3]))
    if len(argv) >= 6 and argv[1] == "send":
        phases = [tuple(float(x) for x in p.split(":")) for p in argv[5:]]
        send(argv[2], int(argv[3]), int(argv[4]), phases)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
