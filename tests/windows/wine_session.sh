# Sourced by the Windows tests: a fresh Wine prefix on an Xvfb display of its own, both removed at exit.
# Sets $wine, $wineserver, $work (a temporary folder), DISPLAY, WINEPREFIX and HOME (a folder in $work).
# make_wine_prefix and start_display make more of each for a test that runs several programs.
wine=$(command -v wine64 || command -v wine || true)
[ -n "$wine" ] || [ ! -x /usr/lib/wine/wine64 ] || wine=/usr/lib/wine/wine64
[ -n "$wine" ] || { echo "wine: wine64 is missing (scripts/install-deps)" >&2; exit 1; }
wineserver=$(command -v wineserver || true)
[ -n "$wineserver" ] || wineserver=/usr/lib/wine/wineserver64

work=$(mktemp -d)
xvfb_pids=()
wine_prefixes=()
cleanup() {
  local pid prefix
  for prefix in "${wine_prefixes[@]}"; do WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true; done
  for pid in "${xvfb_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A display of its own, so the test runs beside others and on a machine without one; its name (":N") in
# $display. Xvfb writes the display's number to the pipe once it accepts clients.
start_display() {
  local number= pipe=$work/display${#xvfb_pids[@]}
  mkfifo "$pipe"
  Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3> "$pipe" > "$pipe.log" 2>&1 &
  xvfb_pids+=($!)
  read -r -t 30 number < "$pipe" || true
  [ -n "$number" ] || { echo "wine: Xvfb did not start" >&2; cat "$pipe.log" >&2; exit 1; }
  display=:$number
}
start_display
export DISPLAY=$display
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64

# Makes a fresh Wine prefix in the folder $1 whose profile folders (Documents and the like) are those of
# the home $2, and waits until its server rests.
make_wine_prefix() {
  local started
  started=$(date +%s)
  mkdir -p "$2"
  wine_prefixes+=("$1")
  WINEPREFIX=$1 HOME=$2 "$wine" wineboot --init > "$1.boot.log" 2>&1 || true
  # A crash prints its backtrace and ends the program instead of waiting on Wine's crash dialog.
  WINEPREFIX=$1 HOME=$2 "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
    > /dev/null 2>&1 || true
  WINEPREFIX=$1 "$wineserver" -w
  echo "wine: fresh Wine prefix ready in $(( $(date +%s) - started )) s"
}

# Wine links the profile's Documents and the like to the folders of $HOME: a home of its own keeps what
# the programs store there (Kavos's databases) in the session, so each run starts fresh.
export WINEPREFIX=$work/prefix HOME=$work/home
make_wine_prefix "$WINEPREFIX" "$HOME"
