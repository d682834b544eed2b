#!/usr/bin/env python3
"""UDP traffic of a known volume for the live-traffic test.

    live_traffic.py sink <address> <port> <seconds>
        binds a UDP socket and drains it for at most <seconds>, so that the datagrams end in a
        socket (no ICMP "port unreachable" flows back to add traffic of its own)
    live_traffic.py send <address> <port> <payload bytes> <seconds>:<bytes per second> ...
        sends datagrams paced to each phase's rate, one phase after the other, and prints
        "sent <datagrams> <bytes on the wire>" at the end
    live_traffic.py fill <address> <port> <interface> <bytes>
        sends the largest datagrams until the kernel has counted <bytes> sent on <interface> (the
        one the route leads over), and prints "filled <bytes sent>"
    live_traffic.py trickle <address> <port> <seconds>
        twenty datagrams a second of random sizes, at most TRICKLE_MAX bytes a second on the
        wire: no two seconds carry quite the same number of bytes

All stop by themselves. On the wire a datagram is its payload plus 42 bytes: UDP (8), IPv4 (20)
and Ethernet (14) headers, which is what a veth's byte counters count.
"""
import random
import socket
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


def trickle(address, port, seconds):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    start = time.monotonic()
    while time.monotonic() - start < seconds:
        sock.sendto(bytes(random.randint(16, TRICKLE_LARGEST)), (address, port))
        time.sleep(1.0 / TRICKLE_PER_SECOND)


def fill(address, port, interface, volume):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    data = bytes(65535 - 20 - 8)  # one IPv4 packet of the largest size
    with open(f"/sys/class/net/{interface}/statistics/tx_bytes") as counter:
        while True:
            counter.seek(0)
            sent = int(counter.read())
            if sent >= volume:
                break
            for _ in range(64):
                sock.sendto(data, (address, port))
    print(f"filled {sent}", flush=True)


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
    if len(argv) == 5 and argv[1] == "trickle":
        trickle(argv[2], int(argv[3]), float(argv[4]))
        return 0
    if len(argv) == 6 and argv[1] == "fill":
        fill(argv[2], int(argv[3]), argv[4], int(argv[5]))
        return 0
    if len(argv) >= 6 and argv[1] == "send":
        phases = [tuple(float(x) for x in p.split(":")) for p in argv[5:]]
        send(argv[2], int(argv[3]), int(argv[4]), phases)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
