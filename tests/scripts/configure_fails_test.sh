#!/usr/bin/env bash
# The win32 configuration stops at once, naming what is missing and scripts/bootstrap, when the
# target's zlib or libpng or the GoogleTest sources are not there:
#   configure_fails_test.sh <source dir> <toolchain file>
set -uo pipefail
src="$1" toolchain="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
expect_failure() {  # NAME EXPECTED-PHRASE CMAKE-ARGS...
  local name="$1" phrase="$2"; shift 2
  if cmake -S "$src" -B "$tmp/$name" -DCMAKE_TOOLCHAIN_FILE="${toolchain_of_case:-$toolchain}" -DCMAKE_BUILD_TYPE=Release \
      -DNETGLANCE_BENCHMARKS=OFF "$@" >"$tmp/$name.log" 2>&1; then
    echo "FAIL $name: configuring succeeded"; failures=$((failures + 1)); return
  fi
  # The first error's message, joined into one line.
  local message
  message=$(sed -n '/CMake Error/,/Call Stack/p' "$tmp/$name.log" | sed '1d;$d' | tr -s ' \n' ' ')
  local want
  for want in "$phrase" "scripts/bootstrap"; do
    if [[ "$message" != *"$want"* ]]; then
      echo "FAIL $name: the first error does not say '$want':"; cat "$tmp/$name.log"
      failures=$((failures + 1)); return
    fi
  done
  echo "ok $name:$message"
}
# zlib comes from the MinGW tree: a toolchain whose tree is empty has none.
mkdir -p "$tmp/empty-root" "$tmp/empty-deps"
printf 'include("%s")\nset(CMAKE_FIND_ROOT_PATH "%s")\n' "$toolchain" "$tmp/empty-root" >"$tmp/empty-tree.cmake"
toolchain_of_case="$tmp/empty-tree.cmake" expect_failure no-zlib "zlib for the target"
expect_failure no-libpng "libpng for the target" -DNETGLANCE_WIN32_DEPS="$tmp/empty-deps"
expect_failure no-googletest "GoogleTest sources" -DNETGLANCE_GTEST_SOURCE="$tmp/no-googletest"
exit $((failures > 0))
