# shellcheck shell=bash
# Sourced by each script of scripts/ first of all, before it looks at its arguments or changes
# directory: its answer to --help and to an argument it does not take, both from the comment at
# the top of the script, so that the help and the script cannot tell different stories. That
# comment is every line after the #! line up to the first that is not a comment; its lines
# "#   scripts/NAME ..." are the synopsis.

_usage_script="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"

# usage_help: the comment, to standard output.
usage_help() {
  awk 'NR == 1 { next } /^#/ { sub(/^# ?/, ""); print; next } { exit }' "$_usage_script"
}

# usage_error WHAT: WHAT and the synopsis, to standard error; exits with 2.
usage_error() {
  local name
  name=$(basename "$_usage_script")
  {
    echo "$name: $1"
    awk 'NR == 1 { next } /^#/ { if (sub(/^#   scripts\//, "scripts/")) print; next } { exit }' "$_usage_script" |
      sed '1s/^/usage: /; 2,$s/^/       /'
    echo "(scripts/$name --help says more)"
  } >&2
  exit 2
}
