#!/usr/bin/env bash
# Every script of scripts/ answers --help and -h with its usage on standard output and exit
# code 0, and an argument it does not take with its usage on standard error and exit code 2, and
# does nothing else. Each runs from a copy of scripts/ in an otherwise empty tree, with every
# command that could change something or take long (apt, dpkg, sudo, cmake, git, wine, Xvfb, ...)
# replaced by one that records the call and fails: no call may be recorded, and the tree must be
# left as it was (no build/, no third_party/).
#   help_test.sh <source dir>
set -uo pipefail
src=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
tree="$tmp/tree" stubs="$tmp/stubs" calls="$tmp/calls"
mkdir -p "$tree" "$stubs"
cp -rp "$src/scripts" "$tree/scripts"
: >"$calls"
for command in sudo apt apt-get apt-cache dpkg dpkg-query dpkg-source cmake ctest make git wine \
               wineserver wineboot Xvfb xdotool import convert zip python3 sha256sum; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\nexit 1\n' "$command" "$calls" >"$stubs/$command"
  chmod +x "$stubs/$command"
done
listing() { (cd "$tree" && find . | LC_ALL=C sort); }
before=$(listing)

failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
scripts=$(cd "$tree/scripts" && find . -maxdepth 1 -type f -perm -u+x | sed 's|^\./||' | LC_ALL=C sort)
[ -n "$scripts" ] || { echo "FAIL: no scripts in $src/scripts"; exit 1; }
for name in $scripts; do
  for flag in --help -h --no-such-flag; do
    PATH="$stubs:/usr/bin:/bin" timeout 60 "$tree/scripts/$name" "$flag" >"$tmp/out" 2>"$tmp/err" </dev/null
    rc=$?
    if [ "$flag" = --no-such-flag ]; then
      want_rc=2 usage="$tmp/err" quiet="$tmp/out" want="usage: scripts/$name"
    else
      want_rc=0 usage="$tmp/out" quiet="$tmp/err" want="scripts/$name"
    fi
    if [ $rc -ne $want_rc ]; then
      fail "$name $flag: exit code $rc, not $want_rc"
    elif ! grep -qF "$want" "$usage"; then
      fail "$name $flag: no '$want' in what it printed"
    elif [ -s "$quiet" ]; then
      fail "$name $flag: printed on the other stream too"
    else
      echo "ok   $name $flag"
      continue
    fi
    sed 's/^/  stdout: /' "$tmp/out"; sed 's/^/  stderr: /' "$tmp/err"
  done
done
[ ! -s "$calls" ] || { fail "commands were run:"; sed 's/^/  /' "$calls"; }
[ "$(listing)" = "$before" ] || { fail "the tree changed:"; diff <(echo "$before") <(listing) | sed 's/^/  /'; }
exit $((failures > 0))
