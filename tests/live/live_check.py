#!/usr/bin/env python3
"""Judges a live-traffic run of netglance.exe from what live_reader saw.

    live_check.py <reader output> <veth> <peer> <sent in> <sent out> <in rates> <out rates>

<sent in> and <sent out> are the bytes on the wire that the generator sent towards this machine
(received on <veth>) and away from it; the rates are the comma-separated bytes per second of the
phases, each way. Prints one "ok:"/"FAIL:" line per check; the exit status is 1 on any failure.

What is compared with what. The program adds up the counters of every interface in Wine's table
that has a hardware address, not only of the veth, so its Вх is compared with the sum of the
kernel's rx_bytes over exactly those interfaces (the "iface" lines of the reader), and Исх with
the sum of their tx_bytes; the veth carries nearly all of it. Loopback traffic runs meanwhile,
on the one row the program must leave out.

How the two clocks are aligned. The program samples once a second on its own timer. The reader
sees each tick as a change of the label's text, and reads the kernel's counters at once, a few
milliseconds after the program's own sample and about as late every time. So tick i of the
program stands for the span between the reader's samples i-1 and i:
- summed over the run, from the first tick seen (whose figures compare against nothing) to the
  last, the differences telescope: only the two end samples matter, and both lie outside the
  traffic's phases, where only a trickle flows;
- tick by tick, the few milliseconds of lag move a share of a second's traffic from one tick to
  the next only while the rate changes, so the 10 % check applies to the ticks at a steady rate:
  the veth carried one of the generator's rates over the tick and over the tick before it. The
  label's KB/s is compared with the kernel's bytes per second over the tick's span.
A tick whose label repeats the text of the tick before it is not seen. It shows as a gap of about
two seconds; such a tick had the same figures as the one before it, so the sum counts them again
and the tick-by-tick check leaves the gap out.
"""
import re
import sys

from live_traffic import TRICKLE_MAX

STATUS = re.compile(
    rb"^(-?\d+\.\d\d) \xca\xe1\xe8\xf2/\xf1    \xc2\xf5=(-?\d+\.\d\d) \xca\xe1/c"
    rb"    \xc8\xf1\xf5=(-?\d+\.\d\d) \xca\xe1/c$")
# A number of the label has two decimals of KB: the bytes behind it lie within half a hundredth.
HALF_HUNDREDTH = 1024 * 0.005


class Report:
    def __init__(self):
        self.failures = 0

    def expect(self, passed, text):
        print(("ok:   " if passed else "FAIL: ") + text, flush=True)
        if not passed:
            self.failures += 1
        return passed

    def note(self, text):
        print("      " + text, flush=True)


class Tick:
    def __init__(self, fields):
        self.ms = float(fields[1])
        self.read_ms = float(fields[2])
        self.label = bytes.fromhex(fields[3].replace(" ", ""))
        self.rx, self.tx, self.veth_rx, self.veth_tx, self.left_out_rx = (
            int(f) for f in fields[4:9])
        self.bar = int(fields[9])
        self.bar_clean = fields[10] == "1"
        self.label_unchanged = fields[11] == "1"
        self.same_interfaces = fields[12] == "1"
        match = STATUS.match(self.label)
        self.parsed = match is not None
        self.speed, self.inbound, self.outbound = (
            (float(g) * 1024 for g in match.groups()) if match else (0.0, 0.0, 0.0))
        self.repeats = 0  # ticks after this one with the same text, not seen


def bar_height(received):
    """The graph's column for a second in which `received` bytes came in."""
    v = round(received / 1024.2 / 10.0)
    if v <= 0:
        return 0
    return v if v <= 50 else 49


def read(path):
    interfaces, ticks, errors = [], [], []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            fields = line.rstrip("\r\n").split("\t") if line.startswith("tick") else line.split()
            if not fields:
                continue
            if fields[0] == "iface":
                interfaces.append(fields[1])
            elif fields[0] == "tick" and len(fields) == 13:
                ticks.append(Tick(fields))
            elif fields[0] == "error":
                errors.append(line.strip())
    return interfaces, ticks, errors


def check_interfaces(report, interfaces, ticks, veth, peer):
    report.note("counted interfaces: " + " ".join(interfaces))
    report.expect(veth in interfaces, f"the program counts {veth}, the veth end in this namespace")
    report.expect(peer not in interfaces, f"the end in the other namespace ({peer}) is not listed")
    report.expect(all(t.same_interfaces for t in ticks),
                  "the counted interfaces stayed the same during the run")


def mark_repeats(ticks):
    for before, after in zip(ticks, ticks[1:]):
        before.repeats = max(0, round((after.ms - before.ms) / 1000.0) - 1)


def check_sums(report, ticks, sent_in, sent_out):
    first, last = ticks[0], ticks[-1]
    span = (last.ms - first.ms) / 1000.0
    veth_in, veth_out = last.veth_rx - first.veth_rx, last.veth_tx - first.veth_tx
    # The known volume crossed the veth within the span, and nothing else did but the trickle
    # and ARP.
    for name, counted, sent in (("in", veth_in, sent_in), ("out", veth_out, sent_out)):
        report.expect(sent <= counted <= sent + TRICKLE_MAX * span + 4096,
                      f"{name}: the kernel counted the {sent} bytes sent over the veth within the "
                      f"{span:.1f} s of the run ({counted})")
    for name, label_sum, kernel in (
            ("Вх", sum(t.inbound * (1 + t.repeats) for t in ticks[1:]), last.rx - first.rx),
            ("Исх", sum(t.outbound * (1 + t.repeats) for t in ticks[1:]), last.tx - first.tx)):
        error = abs(label_sum - kernel) / kernel if kernel else 1.0
        report.expect(kernel > 0 and error <= 0.02,
                      f"{name} summed over {len(ticks) - 1} ticks: {label_sum:.0f} bytes, the kernel "
                      f"{kernel} bytes over the same span ({100 * error:.2f} %, at most 2 %)")
    # Traffic on rows without an address (loopback), which the sums must not hold.
    left_out = last.left_out_rx - first.left_out_rx
    report.expect(left_out >= 100 * 1024,
                  f"{left_out} bytes went over the interfaces the program leaves out (lo), "
                  "so that counting them would show")
    report.note(f"share of the veth in the kernel's sums: in {100 * veth_in / max(1, last.rx - first.rx):.1f} %, "
                f"out {100 * veth_out / max(1, last.tx - first.tx):.1f} %")


def rate_of(veth_bytes, seconds, rates):
    """The generator's rate that the veth carried over a tick, within 10 %, or None."""
    for rate in rates:
        if abs(veth_bytes - rate * seconds) <= 0.1 * rate * seconds:
            return rate
    return None


def check_each_tick(report, ticks, in_rates, out_rates):
    checked = {"Вх": set(), "Исх": set()}
    for earlier, before, tick in zip(ticks, ticks[1:], ticks[2:]):
        seconds = (tick.ms - before.ms) / 1000.0
        seconds_before = (before.ms - earlier.ms) / 1000.0
        if earlier.repeats or before.repeats or not tick.parsed:
            continue
        for name, shown, kernel, veth, veth_before, rates in (
                ("Вх", tick.inbound, tick.rx - before.rx, tick.veth_rx - before.veth_rx,
                 before.veth_rx - earlier.veth_rx, in_rates),
                ("Исх", tick.outbound, tick.tx - before.tx, tick.veth_tx - before.veth_tx,
                 before.veth_tx - earlier.veth_tx, out_rates)):
            rate = rate_of(veth, seconds, rates)
            if rate is None or rate_of(veth_before, seconds_before, rates) != rate:
                continue
            checked[name].add(rate)
            # The label claims bytes per second: compare with the kernel's rate over the tick.
            kernel_rate = kernel / seconds
            error = abs(shown - kernel_rate) / kernel_rate
            report.expect(error <= 0.10,
                          f"tick at {tick.ms / 1000:.2f} s, {name} at the steady {rate / 1024:.0f} KB/s: "
                          f"{shown / 1024:.2f} KB/s, the kernel {kernel_rate / 1024:.2f} KB/s over "
                          f"{seconds:.3f} s ({100 * error:.1f} %, at most 10 %)")
    for name, rates in (("Вх", in_rates), ("Исх", out_rates)):
        report.expect(checked[name] == set(rates),
                      f"{name}: ticks checked at every steady rate "
                      f"({', '.join(f'{r / 1024:.0f}' for r in sorted(checked[name]))} of "
                      f"{', '.join(f'{r / 1024:.0f}' for r in sorted(rates))} KB/s)")


def check_graph(report, ticks):
    heights = set()
    for tick in ticks:
        if not tick.parsed:
            continue
        possible = {bar_height(tick.inbound - HALF_HUNDREDTH), bar_height(tick.inbound + HALF_HUNDREDTH)}
        report.expect(tick.label_unchanged and tick.bar_clean and tick.bar in possible,
                      f"tick at {tick.ms / 1000:.2f} s: the newest column is a bar of {tick.bar} px"
                      f"{'' if tick.bar_clean else ' (not a clean bar)'}"
                      f"{'' if tick.label_unchanged else ' (the label changed before the capture)'}"
                      f" for Вх={tick.inbound / 1024:.2f} KB "
                      f"(expected {' or '.join(str(h) for h in sorted(possible))})")
        if 0 < tick.bar < 49:
            heights.add(tick.bar)
    report.expect(len(heights) >= 2,
                  f"bars of distinct visible heights were seen: {sorted(heights)}")


def main(argv):
    if len(argv) != 8:
        print(__doc__, file=sys.stderr)
        return 2
    path, veth, peer = argv[1:4]
    sent_in, sent_out = int(argv[4]), int(argv[5])
    in_rates = [int(r) for r in argv[6].split(",")]
    out_rates = [int(r) for r in argv[7].split(",")]
    report = Report()
    interfaces, ticks, errors = read(path)
    for error in errors:
        report.expect(False, "reader: " + error)
    if not report.expect(len(ticks) >= 8, f"the reader saw {len(ticks)} ticks (at least 8)"):
        return 1
    bad = [t.label for t in ticks if not t.parsed]
    report.expect(not bad, "every label is a status line"
                  + (": not " + repr(bad[0].decode("cp1251")) if bad else ""))
    check_interfaces(report, interfaces, ticks, veth, peer)
    mark_repeats(ticks)
    report.note("ticks seen at (s): " + " ".join(f"{t.ms / 1000:.2f}" for t in ticks))
    report.note(f"reading the kernel's counters took at most {max(t.read_ms for t in ticks):.1f} ms")
    check_sums(report, ticks, sent_in, sent_out)
    check_each_tick(report, ticks, in_rates, out_rates)
    check_graph(report, ticks)
    return 1 if report.failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
