# Sourced by the Windows tests that drive the packaged Kavos.exe under Wine (after wine_session.sh, in the
# package folder): start it, wait for its screens and its window, type, grab, close and quit it.
# Every wait has a time limit and fails the test when it runs out.

# The program's own lines, without Wine's.
program_lines() { grep -v '^[0-9a-f]*:\(fixme\|err\|warn\|trace\):' "$1" >&2 || true; }

# Starts Kavos.exe (or the program and arguments after $1) in the background: its pid in $kavos, its
# error stream in $kavos_log.
start_kavos() {
  kavos_log=$1
  shift
  kavos_read=0
  : > "$kavos_log"
  if [ $# = 0 ]; then set -- "$wine" Kavos.exe; fi
  "$@" > "$kavos_log.out" 2> "$kavos_log" &
  kavos=$!
}

# A test that drives several programs keeps each one's state under a name (its id, log, read position,
# window and display): `on NAME COMMAND...` runs the command of this file on that program; the first
# `on NAME start_kavos ...` names the program started, on the display current then.
declare -A programs=()
on() {
  local name=$1
  shift
  if [ -n "${programs[$name]:-}" ]; then
    IFS='|' read -r kavos kavos_log kavos_read window DISPLAY <<< "${programs[$name]}"
    export DISPLAY
  else
    window=
  fi
  "$@"
  programs[$name]="$kavos|$kavos_log|$kavos_read|$window|$DISPLAY"
}

# Waits for the program's next line that it shows one of the entry screens $1 (keys of entryScreenKey,
# an extended pattern such as "home-screen|lock-cover"), at most $2 seconds (300); the key in $screen.
# Lines are taken in order: a later wait never matches a line an earlier one passed.
await_screen() {
  local found
  # tail ends with Kavos.exe, so a program that dies never leaves the wait hanging. The C runtime of
  # Windows ends the line with a carriage return.
  if ! found=$(timeout "${2:-300}" grep -n -m1 -E "^Kavos: entry screen ($1)"$'\r''?$' \
      <(tail -n +$((kavos_read + 1)) -f --pid="$kavos" "$kavos_log")); then
    echo "wine: Kavos.exe did not show $1" >&2
    program_lines "$kavos_log"
    exit 1
  fi
  kavos_read=$((kavos_read + ${found%%:*}))
  screen=${found##*entry screen }
  screen=${screen%$'\r'}
}

# Waits for the visible main window; its X window id in $window.
await_window() {
  window=$(timeout 120 xdotool search --sync --onlyvisible --name '^Kavos$' 2>/dev/null | head -n1)
  [ -n "$window" ] || { echo "wine: the main window did not appear" >&2; exit 1; }
}

# What the main window shows, once it stopped changing: a hash of a small, coarse copy of its pixels,
# so a blinking cursor or a turning spinner does not count as a change and another screen does. Five
# equal grabs in a row: a screen that fills in its parts one after another rests a moment between them.
window_contents() {
  local previous= current= same=0 until=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$until" ]; do
    current=$(import -display "$DISPLAY" -window "$window" -resize '24x16!' -depth 2 rgb:- 2>/dev/null | md5sum)
    if [ "$current" = "$previous" ]; then same=$((same + 1)); else same=0; fi
    [ "$same" -ge 4 ] && { echo "$current"; return 0; }
    previous=$current
  done
  echo "wine: the window never stopped changing" >&2
  exit 1
}

# Grabs the main window to $1 once it stopped changing and, given $2 (window_contents of the screen
# before), once it shows something else: Wine paints on its own thread, so a screen the program reports
# may not have reached the display yet.
grab_window() {
  local before=${2:-} now until=$((SECONDS + 60))
  while now=$(window_contents) || exit 1; [ "$now" = "$before" ]; do
    [ "$SECONDS" -lt "$until" ] || { echo "wine: the window still showed the screen before after 60 s" >&2; exit 1; }
  done
  import -display "$DISPLAY" -window "$window" "$1"
  echo "wine: grabbed $1"
}

# Keys go through the X server's test extension to the focused window, as a keyboard's would; events
# sent to a window directly are ignored by Wine.
focus_window() { xdotool windowfocus --sync "$window"; }
type_text() { focus_window; xdotool type --delay 20 "$1"; }
press_keys() { focus_window; xdotool key --delay 50 "$@"; }

# Clicks at a point of the main window's client area, given as on a 1200 x 800 one (the Linux program's
# size on these displays): an x written r<N> keeps to the right edge (N from it on that width), a y written
# b<N> to the bottom one; other points keep to the top left. A window of another size is Wine's, whose X
# window holds the frame Wine draws itself: borders of 4 and a title of 19 pixels around a smaller client.
click_at() {
  local WINDOW X Y WIDTH HEIGHT SCREEN left=0 top=0 width=1200 height=800 x=$1 y=$2
  eval "$(xdotool getwindowgeometry --shell "$window")"
  if [ "$WIDTH" != 1200 ] || [ "$HEIGHT" != 800 ]; then
    left=4 top=23 width=$((WIDTH - 8)) height=$((HEIGHT - 27))
  fi
  [[ $x == r* ]] && x=$((1200 - ${x#r} + width - 1200))
  [[ $y == b* ]] && y=$((800 - ${y#b} + height - 800))
  xdotool mousemove --window "$window" $((x + left)) $((y + top)) click 1
}

# Gives Wine's window a client area of 1200 x 800, the Linux program's, so that every point click_at takes
# lands where it does there: Wine's own frame goes around it.
fit_client() {
  local WINDOW X Y WIDTH HEIGHT SCREEN
  xdotool windowsize --sync "$window" 1208 827 2> /dev/null || xdotool windowsize "$window" 1208 827
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$WIDTH" = 1208 ] && [ "$HEIGHT" = 827 ] || { echo "wine: the window stayed ${WIDTH}x$HEIGHT" >&2; exit 1; }
}

# The whole display of the current program, as it is (for a failed run).
grab_display() { import -display "$DISPLAY" -window root "$1" 2> /dev/null || true; }

# Closes the main window as its user does, with Alt+F4.
close_window() { press_keys alt+F4; }

# Waits for the visible main window to go (hidden or destroyed).
await_window_gone() {
  if ! timeout 60 bash -c 'while xdotool search --onlyvisible --name "^Kavos\$" > /dev/null 2>&1; do :; done'; then
    echo "wine: the main window was still shown 60 s after it was closed" >&2
    exit 1
  fi
}

# Waits for Kavos.exe to end and checks it ended with 0; $1 says what ended it.
await_end() {
  set +e
  timeout 60 tail --pid="$kavos" -f /dev/null
  if kill -0 "$kavos" 2>/dev/null; then
    kill "$kavos"
    echo "wine: Kavos.exe was still running 60 s after $1" >&2
    program_lines "$kavos_log"
    exit 1
  fi
  wait "$kavos"
  local code=$?
  set -e
  [ "$code" = 0 ] || { echo "wine: Kavos.exe ended with $code after $1, expected 0" >&2; exit 1; }
  echo "wine: Kavos.exe ended with 0 after $1"
}

# The registered message an outside updater broadcasts before it replaces the program's files.
send_quit_for_update() {
  "$wine" "$quit_tool" 2> "$work/quit.err" || { cat "$work/quit.err" >&2; exit 1; }
}
