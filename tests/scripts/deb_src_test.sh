#!/usr/bin/env bash
# scripts/lib/deb-src.sh on apt configurations of both layouts, in temporary copies:
#   deb_src_test.sh <path of deb-src.sh>
set -euo pipefail
# shellcheck source=../../scripts/lib/deb-src.sh
source "$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
expect_file() {  # NAME DIR FILE EXPECTED-CONTENTS
  if [ ! -f "$2/sources.list.d/$3" ]; then
    echo "FAIL $1: no $3 written"; failures=$((failures + 1)); return
  fi
  if [ "$(cat "$2/sources.list.d/$3")" != "$4" ]; then
    echo "FAIL $1: $3 holds:"; cat "$2/sources.list.d/$3"; echo "expected:"; echo "$4"
    failures=$((failures + 1))
  fi
}

# Debian 12's deb822 layout: each stanza's Types: deb becomes deb-src, nothing else changes.
d="$tmp/deb822"; mkdir -p "$d/sources.list.d"
printf '%s\n' 'Types: deb' 'URIs: http://deb.debian.org/debian' 'Suites: bookworm bookworm-updates' \
  'Components: main' '' 'Types: deb' 'URIs: http://deb.debian.org/debian-security' \
  'Suites: bookworm-security' 'Components: main' >"$d/sources.list.d/debian.sources"
deb_src_present "$d" && { echo "FAIL deb822: present before install"; failures=$((failures + 1)); }
deb_src_install "$d"
expect_file deb822 "$d" netglance-src.sources "$(sed 's/^Types: deb$/Types: deb-src/' "$d/sources.list.d/debian.sources")"
deb_src_present "$d" || { echo "FAIL deb822: not present after install"; failures=$((failures + 1)); }

# The one-line layout: deb lines (with options, indented) copied as deb-src; comments, existing
# deb-src lines and a CD-ROM left out.
d="$tmp/oneline"; mkdir -p "$d/sources.list.d"
printf '%s\n' '# deb http://old.example/debian bookworm main' \
  'deb http://deb.debian.org/debian bookworm main contrib' \
  '  deb [arch=amd64,i386] http://deb.debian.org/debian-security bookworm-security main' \
  'deb-src http://deb.debian.org/debian bookworm main' \
  'deb cdrom:[Debian GNU/Linux 12]/ bookworm main' >"$d/sources.list"
deb_src_install "$d"
expect_file oneline "$d" netglance-src.list "$(printf '%s\n' \
  'deb-src http://deb.debian.org/debian bookworm main contrib' \
  '  deb-src [arch=amd64,i386] http://deb.debian.org/debian-security bookworm-security main')"
deb_src_present "$d" || { echo "FAIL oneline: not present after install"; failures=$((failures + 1)); }

# Neither file: nothing is written and the caller hears of it.
d="$tmp/none"; mkdir -p "$d/sources.list.d"
if deb_src_install "$d"; then echo "FAIL none: reported success"; failures=$((failures + 1)); fi
[ -z "$(ls -A "$d/sources.list.d")" ] || { echo "FAIL none: wrote a file"; failures=$((failures + 1)); }

# The machine's own deb-src entries for bookworm count, in either layout; entries for another
# suite do not.
present_case() {  # NAME WANT(present|absent) FILE CONTENTS...
  local name=$1 want=$2 file=$3 d="$tmp/$1"; shift 3
  mkdir -p "$d/sources.list.d"
  printf '%s\n' "$@" >"$d/$file"
  local got=absent
  deb_src_present "$d" && got=present
  [ "$got" = "$want" ] || { echo "FAIL $name: $got, not $want"; failures=$((failures + 1)); }
}
present_case deb822-both present sources.list.d/debian.sources 'Types: deb deb-src' \
  'URIs: http://deb.debian.org/debian' 'Suites: bookworm bookworm-updates' 'Components: main'
present_case deb822-stanza present sources.list.d/debian.sources 'Types: deb' 'URIs: http://a/debian' \
  'Suites: bookworm' 'Components: main' '' 'Types: deb-src' 'URIs: http://a/debian' 'Suites: bookworm' 'Components: main'
present_case deb822-other-suite absent sources.list.d/debian.sources 'Types: deb' 'URIs: http://a/debian' \
  'Suites: bookworm' 'Components: main' '' 'Types: deb-src' 'URIs: http://a/debian' 'Suites: trixie' 'Components: main'
present_case oneline-src present sources.list 'deb http://a/debian bookworm main' 'deb-src http://a/debian bookworm main'
present_case oneline-deb-only absent sources.list 'deb http://a/debian bookworm main' '# deb-src http://a/debian bookworm main'

[ $failures -eq 0 ] && echo "deb-src: all cases pass"
exit $((failures > 0))
