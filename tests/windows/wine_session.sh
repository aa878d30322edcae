# Sourced by the Windows tests: a fresh Wine prefix on an Xvfb display of its own, both removed at exit.
# Sets $wine, $wineserver, $work (a temporary folder), DISPLAY, WINEPREFIX and HOME (a folder in $work).
wine=$(command -v wine64 || command -v wine || true)
[ -n "$wine" ] || [ ! -x /usr/lib/wine/wine64 ] || wine=/usr/lib/wine/wine64
[ -n "$wine" ] || { echo "wine: wine64 is missing (scripts/install-deps)" >&2; exit 1; }
wineserver=$(command -v wineserver || true)
[ -n "$wineserver" ] || wineserver=/usr/lib/wine/wineserver64

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  WINEPREFIX=$work/prefix "$wineserver" -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display of its own, so the test runs beside others and on a machine without one. Xvfb writes the
# display's number to the pipe once it accepts clients.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=
read -r -t 30 display < "$work/display" || true
[ -n "$display" ] || { echo "wine: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=:$display
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine links the profile's Documents and the like to the folders of $HOME: a home of its own keeps what
# the programs store there (Kavos's databases) in the session, so each run starts fresh.
export HOME=$work/home
mkdir -p "$HOME"
export WINEARCH=win64

started=$(date +%s)
"$wine" wineboot --init > "$work/wineboot.log" 2>&1 || true
# A crash prints its backtrace and ends the program instead of waiting on Wine's crash dialog.
"$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f > /dev/null 2>&1 || true
"$wineserver" -w
echo "wine: fresh Wine prefix ready in $(( $(date +%s) - started )) s"

