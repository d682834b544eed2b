# Sourced by the scripts of scripts/ before they look at anything else: their answer to --help and
# to an argument they do not take, both taken from the comment at the top of the script, so that
# the help and the script cannot tell different stories. That comment is every line after the #!
# line up to the first that is not a comment; its lines "#   scripts/NAME ..." are the synopsis.

# usage_help SCRIPT: the comment, to standard output.
usage_help() {
  awk 'NR == 1 { next } /^#/ { sub(/^# ?/, ""); print; next } { exit }' "$1"
}

# usage_error SCRIPT WHAT: WHAT and the synopsis, to standard error; exits with 2.
usage_error() {
  local name
  name=$(basename "$1")
  {
    echo "$name: $2"
    awk 'NR == 1 { next } /^#/ { if (sub(/^#   scripts\//, "scripts/")) print; next } { exit }' "$1" |
      sed '1s/^/usage: /; 2,$s/^/       /'
    echo "(scripts/$name --help says more)"
  } >&2
  exit 2
}
