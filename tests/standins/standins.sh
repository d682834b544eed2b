# shellcheck shell=bash
# Sourced by the scripts that run netglance.exe against the stand-in DLLs of this directory
# (see README.md). Needs WINEPREFIX (best a prefix of the caller's own: the stand-ins replace
# files in its system directory) and STANDINS_BUILD, the win32 build directory.
#
#   standins_install [--iphlpapi normal|no-getiftable|refusing|missing]
#                    [--netshell normal|upto60|missing]
#       puts the stand-ins into $WINEPREFIX/drive_c/windows/system32, keeping the prefix's own
#       files in system32/netglance-originals the first time; may be called again to switch
#   standins_restore           puts the prefix's own files back
#   standins_overrides_set <exe name> [iphlpapi] [wininet] [shell32]
#       these DLLs load from the stand-ins, native only, in every process of that exe name, and
#       the others of the three as usual (the prefix's AppDefaults key for that exe)
#   standins_overrides_clear <exe name>
#       takes that exe's overrides out of the registry again
#   standins_start [--real-shell] <output file> <exe> [args...]
#       names iphlpapi, wininet and shell32 (with --real-shell only the first two, keeping Wine's
#       own notification area) for <exe>, then starts it under wine in the background; its pid
#       is in $standins_pid
#   standins_prime             a warm wineserver with its background processes started
#
# The overrides go into the registry for the one exe name rather than into WINEDLLOVERRIDES:
# Wine's desktop process (explorer.exe, which holds the notification area) starts with whichever
# process first needs it and ends a little after the last one, so it may well be the program
# that starts it; a desktop that inherited the program's environment would load the stand-in
# shell32, die on a function the stand-in lacks, and leave the program waiting for it for ever.

_standins_names="iphlpapi.dll wininet.dll shell32.dll netshell.dll"

_standins_system32() { echo "$WINEPREFIX/drive_c/windows/system32"; }

# The prefix's file of that name, whatever its case (Wine's own are lower case), or the lower
# case name when there is none: two names that differ only in case would confuse Wine.
_standins_target() {
  local dir found
  dir=$(_standins_system32)
  found=$(find "$dir" -maxdepth 1 -iname "$1" -print -quit 2>/dev/null)
  echo "${found:-$dir/$1}"
}

_standins_backup() {
  local dir keep name target
  dir=$(_standins_system32)
  keep="$dir/netglance-originals"
  [ -d "$keep" ] && return 0
  mkdir -p "$keep"
  for name in $_standins_names; do
    target=$(_standins_target "$name")
    if [ -f "$target" ]; then
      cp -p "$target" "$keep/$(basename "$target")"
    else
      # Remember that there was none, so that restoring removes ours.
      : >"$keep/$name.absent"
    fi
  done
}

_standins_put() {  # _standins_put <system name> <file or "missing">
  local target
  target=$(_standins_target "$1")
  if [ "$2" = missing ]; then
    rm -f "$target"
  else
    cp "$2" "$target"
  fi
}

standins_install() {
  local iphlpapi=normal netshell=normal dir="${STANDINS_BUILD:?STANDINS_BUILD is the win32 build directory}"
  while [ $# -gt 0 ]; do
    case "$1" in
      --iphlpapi) iphlpapi=$2; shift 2 ;;
      --netshell) netshell=$2; shift 2 ;;
      *) echo "standins_install: unknown option $1" >&2; return 2 ;;
    esac
  done
  local built="$dir/tests/standins"
  [ -f "$built/wininet_standin.dll" ] || { echo "standins_install: no stand-ins in $built" >&2; return 1; }
  _standins_backup
  _standins_put wininet.dll "$built/wininet_standin.dll"
  _standins_put shell32.dll "$built/shell32_standin.dll"
  case "$iphlpapi" in
    normal) _standins_put iphlpapi.dll "$built/iphlpapi_standin.dll" ;;
    no-getiftable) _standins_put iphlpapi.dll "$built/iphlpapi_no_getiftable.dll" ;;
    refusing) _standins_put iphlpapi.dll "$built/iphlpapi_refusing.dll" ;;
    missing) _standins_put iphlpapi.dll missing ;;
    *) echo "standins_install: --iphlpapi $iphlpapi?" >&2; return 2 ;;
  esac
  case "$netshell" in
    normal) _standins_put netshell.dll "$dir/tests/support/netshell/netshell.dll" ;;
    upto60) _standins_put netshell.dll "$built/netshell_upto60.dll" ;;
    missing) _standins_put netshell.dll missing ;;
    *) echo "standins_install: --netshell $netshell?" >&2; return 2 ;;
  esac
}

standins_restore() {
  local dir keep name target
  dir=$(_standins_system32)
  keep="$dir/netglance-originals"
  [ -d "$keep" ] || return 0
  for name in $_standins_names; do
    target=$(_standins_target "$name")
    if [ -f "$keep/$name.absent" ]; then
      rm -f "$target"
    else
      local kept
      kept=$(find "$keep" -maxdepth 1 -iname "$name" -print -quit)
      [ -n "$kept" ] && cp -p "$kept" "$target"
    fi
  done
  rm -rf "$keep"
}

_standins_overrides_key() { echo "HKCU\\Software\\Wine\\AppDefaults\\$1"; }

standins_overrides_clear() {
  wine reg delete "$(_standins_overrides_key "$1")" /f >/dev/null 2>&1 || true
}

standins_overrides_set() {
  local exe=$1 key dll
  shift
  key="$(_standins_overrides_key "$exe")\\DllOverrides"
  # Value by value, never the whole key at once: a copy of the exe that is already running loads
  # IP Helper afresh for every sample, and must not catch a moment without its overrides.
  for dll in iphlpapi wininet shell32; do
    if [[ " $* " == *" $dll "* ]]; then
      # Native only: a stand-in that is missing must stay missing, not fall back to Wine's own.
      wine reg add "$key" /v "$dll" /d native /f >/dev/null 2>&1 || return 1
    else
      wine reg delete "$key" /v "$dll" /f >/dev/null 2>&1 || true
    fi
  done
}

standins_start() {
  local dlls=(iphlpapi wininet shell32)
  if [ "${1:-}" = --real-shell ]; then dlls=(iphlpapi wininet); shift; fi
  local output=$1
  shift
  standins_overrides_set "$(basename "$1")" "${dlls[@]}" || return 1
  wine "$@" >"$output" 2>&1 &
  # shellcheck disable=SC2034  # for the caller
  standins_pid=$!
}

standins_prime() {
  # Already persistent (wine_session_start made it so) is as good.
  wineserver -p 2>/dev/null || true
  # The first process of the prefix starts Wine's background processes (services, explorer):
  # started without overrides, none of them loads a stand-in.
  wine cmd.exe /c exit 0 >/dev/null 2>&1 || true
}
