# Sourced by scripts/bootstrap: deb-src entries for apt, so that Debian's source packages can be
# fetched. They are copies of the machine's own deb entries, in a file of ours beside them, taken
# from the deb822 file debian.sources (Debian 12's layout) or, on a machine set up the older way,
# from the one-line entries of sources.list.

# deb_src_present APT_DIR: true once apt has deb-src entries for bookworm: our file (in either
# format), or the machine's own, a deb822 stanza whose Types name deb-src or a deb-src line.
deb_src_present() {
  [ -f "$1/sources.list.d/netglance-src.sources" ] || [ -f "$1/sources.list.d/netglance-src.list" ] && return 0
  local file
  for file in "$1"/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk -v RS= '/(^|\n)Types:[^\n]*[[:space:]]deb-src([[:space:]]|$)/ && /(^|\n)Suites:[^\n]*[[:space:]]bookworm([[:space:]]|$)/ { found = 1 }
                END { exit !found }' "$file" && return 0
  done
  for file in "$1/sources.list" "$1"/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    grep -qE '^[[:space:]]*deb-src[[:space:]].*[[:space:]]bookworm[[:space:]]' "$file" && return 0
  done
  return 1
}

# deb_src_entries APT_DIR: prints the name of the file to write (under sources.list.d) and then
# its contents; fails when APT_DIR has no Debian entries to copy.
deb_src_entries() {
  local deb822="$1/sources.list.d/debian.sources" list="$1/sources.list"
  if [ -f "$deb822" ] && grep -qE '^Types:[[:space:]]*deb$' "$deb822"; then
    echo "netglance-src.sources"
    sed -E 's/^Types:[[:space:]]*deb$/Types: deb-src/' "$deb822"
    return 0
  fi
  # "deb [options] uri suite components": the same line with deb-src. A CD-ROM has no sources.
  local lines
  lines=$(grep -E '^[[:space:]]*deb[[:space:]]' "$list" 2>/dev/null | grep -v 'cdrom:' |
    sed -E 's/^([[:space:]]*)deb([[:space:]])/\1deb-src\2/') || true
  [ -n "$lines" ] || return 1
  echo "netglance-src.list"
  echo "$lines"
}

# deb_src_install APT_DIR [SUDO]: writes the entries of deb_src_entries into APT_DIR.
deb_src_install() {
  local entries name
  entries=$(deb_src_entries "$1") || return 1
  name=$(head -n 1 <<<"$entries")
  tail -n +2 <<<"$entries" | ${2:-} tee "$1/sources.list.d/$name" >/dev/null
}
