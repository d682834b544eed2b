#!/usr/bin/env bash
# scripts/release, run twice (the second time with another time zone and umask): the two
# archives are the same bytes; the archive holds exactly its five files in order; SHA256SUMS
# checks out inside it; and its exe is the exe of this build, when this build is of the commit
# that was released (otherwise that one comparison cannot be made, and the test says it skipped).
#
# usage: release_test.sh <source dir> <netglance.exe of this build>
set -u
root=$1
built=$2
tmp=$(mktemp -d "${TMPDIR:-/tmp}/netglance-release-test.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failures=0
ok() { echo "ok:   $*"; }
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

"$root/scripts/release" --out "$tmp/first" || { echo "FAIL: the first release failed"; exit 1; }
(umask 077 && TZ=Pacific/Kiritimati "$root/scripts/release" --out "$tmp/second") ||
  { echo "FAIL: the second release failed"; exit 1; }

version=$(sed -n 's/^project(netglance VERSION \([0-9][0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
name="netglance-$version"
zip="$tmp/first/$name-win32.zip"
[ -f "$zip" ] || { echo "FAIL: no $name-win32.zip"; exit 1; }
if cmp -s "$zip" "$tmp/second/$name-win32.zip"; then
  ok "two releases give the same archive ($(sha256sum "$zip" | cut -d' ' -f1))"
else
  fail "two releases gave different archives"
fi

entries=$(python3 -m zipfile -l "$zip" | awk 'NR > 1 { print $1 }' | paste -sd' ')
want="$name/netglance.exe $name/README.txt $name/LICENSE.txt $name/THIRD-PARTY-NOTICES.txt $name/SHA256SUMS"
[ "$entries" = "$want" ] && ok "entries: $entries" || fail "entries: $entries (want $want)"

python3 -m zipfile -e "$zip" "$tmp/unpacked"
if (cd "$tmp/unpacked/$name" && sha256sum -c --strict SHA256SUMS); then
  ok "sha256sum -c SHA256SUMS passes inside the archive"
else
  fail "SHA256SUMS does not match the files beside it"
fi
grep -q "Version $version\." "$tmp/unpacked/$name/README.txt" && ok "README.txt names version $version" ||
  fail "README.txt does not name version $version"

if [ -n "$(git -C "$root" status --porcelain)" ]; then
  [ $failures -eq 0 ] || exit 1
  echo "SKIPPED: this build is of a work tree with changes, not of the commit that was released;"
  echo "         its exe cannot be compared with the archive's"
  exit 77
fi
if cmp -s "$tmp/unpacked/$name/netglance.exe" "$built"; then
  ok "the archive's netglance.exe is this build's"
else
  fail "the archive's netglance.exe differs from $built"
fi
[ $failures -eq 0 ] || exit 1
