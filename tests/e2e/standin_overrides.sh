# Sourced by the scripts that run netglance.exe against the stand-in DLLs of tests/standins.
#
# The stand-ins are named in DLL overrides of the prefix's registry for netglance.exe alone
# (HKCU\Software\Wine\AppDefaults\netglance.exe\DllOverrides), not in the program's
# environment: Wine's desktop process (explorer.exe /desktop, which holds the notification
# area) starts with whichever process first needs it and ends about 2 s after the last one, so
# it may well be the program that starts it, and a desktop that inherited the overrides loads the
# stand-in shell32, dies on a function the stand-in lacks, and leaves the program waiting for a
# desktop for ever.
#
#   overrides_for_program <dll>...   these DLLs load from the stand-ins (native only) in
#                                    netglance.exe, every other DLL as usual
#   overrides_clear                  takes the program's overrides out of the registry

_overrides_key='HKCU\Software\Wine\AppDefaults\netglance.exe\DllOverrides'

overrides_clear() {
  wine reg delete "${_overrides_key%\\DllOverrides}" /f >/dev/null 2>&1 || true
}

overrides_for_program() {
  overrides_clear
  local dll
  for dll in "$@"; do
    # Native only: a stand-in that is missing must stay missing, not fall back to Wine's own.
    wine reg add "$_overrides_key" /v "$dll" /d native /f >/dev/null 2>&1 || return 1
  done
}
