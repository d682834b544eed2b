#!/usr/bin/env bash
# scripts/bootstrap run by a user who is not root and has no sudo, on copies of an apt
# configuration (NETGLANCE_APT_DIR), says what it cannot do and why, exits 1, and changes
# nothing:
#   - deb entries but no deb-src ones: it names the deb-src file it would write, as a change that
#     needs root;
#   - no entries at all: it says that there are no deb-src entries and none to copy them from.
# The user is "nobody" (so the test needs root to become it; otherwise it says it skipped), with a
# PATH that has everything of /bin and /usr/bin but sudo.
#   bootstrap_test.sh <source dir>
set -uo pipefail
src=$1
if [ "$(id -u)" -ne 0 ] || ! id nobody >/dev/null 2>&1 || ! command -v setpriv >/dev/null; then
  echo "SKIPPED: becoming the user nobody needs root and setpriv"
  exit 77
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
chmod 755 "$tmp"
mkdir -p "$tmp/tree" "$tmp/bin"
cp -rp "$src/scripts" "$tmp/tree/scripts"
# Symbolic links to every command there, then none to sudo.
for dir in /bin /usr/bin; do
  cp -rsn "$(readlink -f "$dir")"/. "$tmp/bin/" 2>/dev/null
done
rm -f "$tmp/bin/sudo"
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# case NAME EXPECTED-TEXT... : the apt copy in $tmp/NAME is set up; bootstrap must fail with each
# expected text in its error output and leave the apt copy and the tree as they were.
case_of() {
  local name=$1; shift
  local apt="$tmp/$name" before rc
  chmod -R a+rX "$apt"
  before=$(cd "$tmp" && find "$name" tree | LC_ALL=C sort)
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -i PATH="$tmp/bin" HOME="$tmp" NETGLANCE_APT_DIR="$apt" "$tmp/tree/scripts/bootstrap" \
    >"$tmp/$name.out" 2>"$tmp/$name.err" </dev/null
  rc=$?
  local want ok=1
  [ $rc -eq 1 ] || { fail "$name: exit code $rc, not 1"; ok=0; }
  for want in "$@"; do
    grep -qF -- "$want" "$tmp/$name.err" || { fail "$name: no '$want' in its errors"; ok=0; }
  done
  [ "$(cd "$tmp" && find "$name" tree | LC_ALL=C sort)" = "$before" ] || { fail "$name: files changed"; ok=0; }
  if [ $ok -eq 1 ]; then
    echo "ok   $name:"
  fi
  sed 's/^/  /' "$tmp/$name.out" "$tmp/$name.err"
}

mkdir -p "$tmp/deb-only/sources.list.d"
printf '%s\n' 'Types: deb' 'URIs: http://deb.debian.org/debian' 'Suites: bookworm bookworm-updates' \
  'Components: main' >"$tmp/deb-only/sources.list.d/debian.sources"
case_of deb-only "need root" "nobody is not root and has no sudo" \
  "deb-src entries in $tmp/deb-only/sources.list.d/netglance-src.sources"

mkdir -p "$tmp/no-entries/sources.list.d"
case_of no-entries "no deb-src entries for bookworm" "no deb entries to copy them from" \
  "$tmp/no-entries/sources.list.d/debian.sources"

exit $((failures > 0))
