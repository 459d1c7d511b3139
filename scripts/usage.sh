# Sourced first by every script here: what each says of its own words
# before it installs, fetches, configures or makes anything. Its usage is
# its header comment (from the line after "#!" to the first line that is no
# comment): --help or -h prints it on standard output, with status 0. A
# word it cannot take (an option it does not know, an option without its
# value) ends it with status 2 and one line on standard error, naming the
# script and the word:
#   build.sh: unknown option --verbose (build.sh --help: the usage)
# A file that is only sourced says so when it is run.

# The name of the script run (build.sh ...).
USAGE_NAME="$(basename "$0")"

# usage [FILE]: the header comment of FILE (the script run by default).
usage() {
  awk 'NR == 1 && /^#!/ { next } /^#/ { sub(/^# ?/, ""); print; next } { exit }' "${1:-$0}"
}

# help_asked WORD...: whether --help or -h is among the words.
help_asked() {
  local word
  for word; do
    if [ "$word" = --help ] || [ "$word" = -h ]; then return 0; fi
  done
  return 1
}

# usage_on_help WORD...: with --help or -h among the words, prints the
# usage and ends the script.
usage_on_help() {
  if help_asked "$@"; then
    usage
    exit 0
  fi
}

# refuse TEXT: ends the script, saying TEXT, before it has made anything.
refuse() {
  echo "$USAGE_NAME: $* ($USAGE_NAME --help: the usage)" >&2
  exit 2
}

# needs_value WHAT OPTION [WORD]: refuses OPTION when the word after it,
# its value (WHAT: "a file"), is missing, empty or an option.
needs_value() {
  if (($# < 3)) || [ -z "$3" ]; then refuse "$2 needs $1"; fi
  if [[ "$3" == -* ]]; then refuse "$2 needs $1, not the option $3"; fi
}

# vorn_option WORD [NEXT]: checks a word that a script passes on to
# vorn.exe (its usage line in the README), with the word after it as the
# value of an option that takes one; sets VORN_OPTION_WORDS to the number
# of words the option took (1 or 2). A word that is no option names a
# module (MODULE.zul).
vorn_option() {
  case "$1" in
    --plugins | --preferences)
      needs_value "a folder" "$@"
      VORN_OPTION_WORDS=2
      ;;
    --macros | --batch)
      needs_value "a file" "$@"
      VORN_OPTION_WORDS=2
      ;;
    --path)
      needs_value "NAME=FOLDER" "$@"
      VORN_OPTION_WORDS=2
      ;;
    --stop-on-error) VORN_OPTION_WORDS=1 ;;
    -*) refuse "unknown option $1" ;;
    *) VORN_OPTION_WORDS=1 ;;
  esac
}

# sourced_only WORD...: for a file that is only sourced, run by itself
# with the words: prints its usage for --help or -h, and refuses anything
# else.
sourced_only() {
  USAGE_NAME="$(basename "${BASH_SOURCE[1]}")"
  if help_asked "$@"; then
    usage "${BASH_SOURCE[1]}"
    exit 0
  fi
  refuse "only sourced by the other scripts: run by itself it does nothing"
}

[ "${BASH_SOURCE[0]}" != "$0" ] || sourced_only "$@"
