# Writes the stand-in script for a soak run: one step per tick of a machine whose interface table
# keeps changing, as the stand-in IP Helper reads it (tests/standins/README.md).
#
#   awk -v steps=<n> [-v seed=<s>] -f make_script.awk > script
#
# The machine has a wired adapter whose counters start just below 2^32 and wrap around (its sent
# counter every few hundred ticks), a wireless one, a VPN adapter that comes and goes, a tethered phone
# that appears, then leaves a stale row with zero counters (as Wine does for a deleted adapter),
# then goes, and a loopback and a zero-address row that never count. Now and then GetIfTable
# fails (122, 50, 87, 8), the connection drops for a stretch, and the rows come in another
# order. Traffic is pseudo-random, with ticks that only send, only receive or stay idle.
#
# Every byte count added to a row in one tick is a multiple of 256, except on the wired adapter,
# where it is 256k + 1. A shown rate therefore covers fewer than 128 ticks' worth of odd bytes
# and is never exactly halfway between two hundredths of a KB (a byte count of 256m + 128),
# where two formatting routines may round differently.

BEGIN {
  if (steps == "") steps = 100000
  if (seed == "") seed = 7
  state = seed
  TWO32 = 4294967296
  # Wired (index 2), wireless (3), VPN (7), tethered phone (9), loopback (1), zero address (4).
  ethIn = TWO32 - 3000000; ethOut = TWO32 - 700000
  wlanIn = 123456 * 256; wlanOut = 65432 * 256
  vpnIn = 0; vpnOut = 0
  telIn = TWO32 - 256 * 4000; telOut = 0
  loIn = 0; loOut = 0
  for (i = 1; i <= steps; i++) Step(i)
}

# A 32-bit linear congruential generator, exact in awk's doubles: the same seed gives the same
# script on every awk.
function Random(n) {
  state = (state * 69069 + 1) % 4294967296
  return int(state / 65536) % n
}

function Add(value, amount) { return (value + amount) % TWO32 }

# Bytes of one tick on a row: a multiple of 256 (plus `odd`), or nothing when the row is quiet.
function Traffic(quiet, scale, odd) {
  if (quiet) return 0
  return 256 * Random(scale) + odd
}

function Row(id, address, inOctets, outOctets, speed) {
  return sprintf("%d/%s/%.0f/%.0f/%.0f", id, address, inOctets, outOctets, speed)
}

function Step(i,   phase, rows, n, k, out, vpn, tel) {
  phase = i % 2000
  # Offline stretches of 15 and 60 ticks; the pause's traffic shows as one tick afterwards.
  if ((phase >= 1500 && phase < 1515) || (i % 9000 >= 4000 && i % 9000 < 4060)) {
    print "offline"
    Traffic1(i)
    return
  }
  if (i % 250 == 125 || (phase >= 700 && phase < 704)) {
    print "error " (i % 4 == 0 ? 122 : i % 4 == 1 ? 50 : i % 4 == 2 ? 87 : 8)
    Traffic1(i)
    return
  }
  Traffic1(i)
  n = 0
  rows[++n] = Row(1, "-", loIn, loOut, 0)
  rows[++n] = Row(2, "52-54-00-12-34-56", ethIn, ethOut, 100000000)
  rows[++n] = Row(3, "02-1A-2B-3C-4D-5E", wlanIn, wlanOut, 54000000)
  rows[++n] = Row(4, "00-00-00-00-00-00", loIn, loOut, 1000000000)
  # Rows come and go often enough that any 250 recorded ticks (one graph) see several changes.
  vpn = i % 200 < 100
  if (vpn) rows[++n] = Row(7, "00-FF-A1-B2-C3-D4", vpnIn, vpnOut, 10000000)
  tel = i % 600
  if (tel < 200) rows[++n] = Row(9, "06-00-00-00-00-09", telIn, telOut, 480000000)
  if (tel >= 200 && tel < 300) rows[++n] = Row(9, "06-00-00-00-00-09", 0, 0, 0)
  out = "table"
  # Every seventh tick the same rows come in reverse order.
  for (k = 1; k <= n; k++) out = out " " rows[i % 7 == 0 ? n + 1 - k : k]
  print out
}

# One tick of traffic on every row, whether or not the table shows it this tick.
function Traffic1(i,   quiet, noIn, noOut) {
  quiet = Random(16) == 0
  noIn = quiet || Random(8) == 0
  noOut = quiet || Random(8) == 0
  ethIn = Add(ethIn, Traffic(noIn, 1500, 1))
  # Uploads of about 16 MB a tick wrap the wired adapter's sent counter every few hundred ticks.
  ethOut = Add(ethOut, Traffic(noOut, 131072, 1))
  wlanIn = Add(wlanIn, Traffic(noIn, 600, 0))
  wlanOut = Add(wlanOut, Traffic(noOut, 100, 0))
  vpnIn = Add(vpnIn, Traffic(noIn, 50, 0))
  vpnOut = Add(vpnOut, Traffic(noOut, 50, 0))
  telIn = Add(telIn, Traffic(noIn, 300, 0))
  telOut = Add(telOut, Traffic(noOut, 30, 0))
  loIn = Add(loIn, 4096)
  loOut = Add(loOut, 4096)
}
