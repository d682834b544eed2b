# What netglance.exe must show after it took given steps of a stand-in script: worked out here
# from the script and the stand-in's log alone, by the rules a user is promised, so that a
# fault in the program cannot hide in a shared piece of code.
#
#   awk -f expected_view.awk <script> <log>
#
# The script has one step per connection check: "offline", "error <code>", "table <row>...",
# "rows <count> <row>", a row being <index>/<address>/<in>/<out>/<speed>. The log has a line per
# GetIfTable call naming the step it answered ("getiftable step=<n>"): those are the samples the
# program took, in order. Steps are counted from 1; a step past the end is the last step that is
# not "offline", which the stand-in repeats for ever.
#
# Rules: a row counts when its hardware-address text is not "00-00-00-00-00-00" (an empty address
# gives that text too). A failed GetIfTable is no sample. A sample is comparable with the one
# before only when both counted the same rows (index and address, in any order); otherwise, and
# when a difference is negative, it only becomes the previous sample. A comparable sample shows
# its state, its text and a bar. Counters and their differences are 32-bit and wrap.
#
# Prints:
#   samples <n>          GetIfTable calls in the log
#   shown <n>            ticks that showed a rate
#   label <hex bytes>    what the label must show (its start-up text while nothing was shown)
#   bars <250 numbers>   green pixels per graph column from the left, or -2 each with no graph
#   states <letters>     with -v want_states=1: the tray states shown, in order: B(oth),
#                        S(end only), R(eceive only), I(dle)
#   last <step>          the step the last sample answered
#
# -v upto=<n> reads only the first <n> samples of the log (what the program had taken when it
# was looked at; the log may have grown since). -v same_rows=0 leaves out the rule about the
# counted rows (to see what it changes).

BEGIN {
  TWO32 = 4294967296
  TWO31 = 2147483648
  if (same_rows == "") same_rows = 1
  for (i = 0; i < 256; i++) code[sprintf("%c", i)] = i
  KBIT = "20 ca e1 e8 f2 2f f1 20 20 20 20 c2 f5 3d"  # " Кбит/с    Вх="
  KB_OUT = "20 ca e1 2f 63 20 20 20 20 c8 f1 f5 3d"    # " Кб/c    Исх="
  KB = "20 ca e1 2f 63"                                # " Кб/c"
  label = "30 20 ca e1 e8 f2 2f f1 e5 ea"              # "0 Кбит/сек"
  steps = 0; lastOnline = 0; samples = 0; shown = 0; has = 0; states = ""
}

# First file: the script. As the stand-in reads it, "#" starts a comment and blank lines are
# no steps.
FNR == NR {
  sub(/#.*/, "")
  if (NF == 0) next
  steps++
  kind[steps] = $1
  body[steps] = $0
  if ($1 != "offline") lastOnline = steps
  next
}

# Second file: the log.
/getiftable/ && match($0, /step=[0-9]+/) {
  if (upto != "" && samples >= upto + 0) next
  n = substr($0, RSTART + 5, RLENGTH - 5) + 0
  if (n > steps) n = lastOnline
  Sample(n)
}

function Wrap(x) {
  x = x % TWO32
  if (x < 0) x += TWO32
  return x >= TWO31 ? x - TWO32 : x
}

function Hex(text,   out, i) {
  out = ""
  for (i = 1; i <= length(text); i++) out = out (i > 1 ? " " : "") sprintf("%02x", code[substr(text, i, 1)])
  return out
}

# Rounds to the nearest integer, a half to the even one.
function RoundEven(x,   f, r) {
  f = int(x); if (f > x) f--
  r = x - f
  if (r > 0.5 || (r == 0.5 && f % 2 != 0)) f++
  return f
}

# The height of the green run a bar of height v draws in a 50-pixel column.
function Drawn(v) {
  if (v <= 0) return 0
  if (v == 50) return 50
  return v > 50 ? 49 : v
}

function AddRow(row, copies,   f, k, address, zero) {
  split(row, f, "/")
  address = toupper(f[2])
  zero = address == "-" || address == "00-00-00-00-00-00"
  if (zero) return
  for (k = 0; k < copies; k++) {
    sumIn += f[3]; sumOut += f[4]; sumSpeed += f[5]
    nkeys++; keys[nkeys] = (f[1] + 0) "/" address
  }
}

# The counted rows as one order-free text: their keys sorted.
function RowSet(   i, j, t, out) {
  for (i = 2; i <= nkeys; i++) {
    t = keys[i]
    for (j = i - 1; j >= 1 && keys[j] > t; j--) keys[j + 1] = keys[j]
    keys[j + 1] = t
  }
  out = ""
  for (i = 1; i <= nkeys; i++) out = out " " keys[i]
  return out
}

function Sample(n,   f, count, i, set, dIn, dOut, comparable, bar) {
  samples++
  last = n
  if (kind[n] == "error" || kind[n] == "offline") return
  sumIn = 0; sumOut = 0; sumSpeed = 0; nkeys = 0
  count = split(body[n], f, " ")
  if (kind[n] == "rows") {
    AddRow(f[3], f[2] + 0)
  } else {
    for (i = 2; i <= count; i++) AddRow(f[i], 1)
  }
  set = RowSet()
  dIn = Wrap(sumIn - prevIn)
  dOut = Wrap(sumOut - prevOut)
  comparable = has && (!same_rows || set == prevSet) && dIn >= 0 && dOut >= 0
  has = 1; prevIn = Wrap(sumIn); prevOut = Wrap(sumOut); prevSet = set
  if (!comparable) return
  shown++
  if (want_states) states = states (dIn > 0 ? (dOut > 0 ? "B" : "R") : (dOut > 0 ? "S" : "I"))
  label = Hex(sprintf("%.2f", Wrap(sumSpeed) / 1000.0)) " " KBIT " " \
          Hex(sprintf("%.2f", dIn / 1024.0)) " " KB_OUT " " Hex(sprintf("%.2f", dOut / 1024.0)) " " KB
  history[shown] = RoundEven(dIn / 1024.2 / 10.0)
  delete history[shown - 251]
}

END {
  print "samples " samples
  print "shown " shown
  print "label " label
  out = "bars"
  for (i = 1; i <= 250; i++) out = out " " (shown == 0 ? -2 : (i <= shown ? Drawn(history[shown - i + 1]) : 0))
  print out
  print "states " states
  print "last " last
}
