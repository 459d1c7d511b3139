# Sourced by the scripts that report how a program of the build ended.
# exit_status_words STATUS: the status, with what it means where the number
# alone does not say: 3 is the status with which the C runtime's abort()
# ends a Windows program (after a failed assert, or an exception that
# nothing caught).
exit_status_words() {
  case "$1" in
    3) echo "3: the program called abort(), after a failed assert or an exception nothing caught" ;;
    *) echo "$1" ;;
  esac
}
