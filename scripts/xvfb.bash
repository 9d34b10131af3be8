# A private Xvfb for the scripts and benchmarks. Source it, then:
#
#   start_xvfb -screen 0 1024x768x24 -noreset      # any further Xvfb options
#   export DISPLAY=$XVFB_DISPLAY
#   ...
#   stop_xvfb
#
# The server picks a free display number itself and tells it on a pipe
# (-displayfd), so two scripts starting at once never race for one number;
# it writes the number once it accepts clients. start_xvfb sets XVFB_PID and
# XVFB_DISPLAY (":N") and returns 1 when no server came up within 15 s.
# The server's messages go to $XVFB_LOG when that is set, else nowhere.

start_xvfb() {
  local pipe number
  exec {pipe}< <(exec Xvfb -displayfd 1 -nolisten tcp "$@" 2>"${XVFB_LOG:-/dev/null}")
  XVFB_PID=$!
  XVFB_DISPLAY=
  if ! read -r -t 15 number <&"$pipe" || [ -z "$number" ]; then
    exec {pipe}<&-
    kill "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
    echo "Xvfb did not start" >&2
    return 1
  fi
  exec {pipe}<&-
  XVFB_DISPLAY=":$number"
}

# Ends the server that start_xvfb started (SIGTERM, or the signal given).
stop_xvfb() {
  [ -n "${XVFB_PID:-}" ] || return 0
  kill "-${1:-TERM}" "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=
}
