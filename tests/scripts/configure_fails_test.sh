#!/usr/bin/env bash
# The win32 configuration stops at once, naming what is missing and scripts/bootstrap, when the
# target's libpng or the GoogleTest sources are not there:
#   configure_fails_test.sh <source dir> <toolchain file>
set -uo pipefail
src="$1" toolchain="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
expect_failure() {  # NAME EXPECTED-WORDS CMAKE-ARGS...
  local name="$1" words="$2"; shift 2
  if cmake -S "$src" -B "$tmp/$name" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
      -DNETGLANCE_BENCHMARKS=OFF "$@" >"$tmp/$name.log" 2>&1; then
    echo "FAIL $name: configuring succeeded"; failures=$((failures + 1)); return
  fi
  local word
  for word in $words scripts/bootstrap; do
    if ! grep -q "$word" "$tmp/$name.log"; then
      echo "FAIL $name: no '$word' in:"; cat "$tmp/$name.log"; failures=$((failures + 1)); return
    fi
  done
  echo "ok $name: $(grep -m 1 -A 2 'CMake Error' "$tmp/$name.log" | tail -n +2 | tr -s ' ' | tr '\n' ' ')"
}
mkdir -p "$tmp/empty-deps"
expect_failure no-libpng "libpng" -DNETGLANCE_WIN32_DEPS="$tmp/empty-deps"
expect_failure no-googletest "GoogleTest" -DNETGLANCE_GTEST_SOURCE="$tmp/no-googletest"
exit $((failures > 0))
