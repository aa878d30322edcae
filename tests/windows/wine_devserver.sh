# Sourced by the Windows tests that run the development server of a Linux build beside their programs
# (after wine_session.sh and wine_kavos.sh).

# Starts the server: start_devserver DEVSERVER ARGUMENTS...; its pid in $server, its origin in $origin.
# It reads its commands from a pipe this script holds open on descriptor 4. Wine's processes inherit the
# pipe too, so the server is ended by its id rather than by the end of its input.
start_devserver() {
  local program=$1
  shift
  mkfifo "$work/devserver.in"
  # Made before the server starts: tail follows no file that is not there yet.
  : > "$work/devserver.log"
  "$program" "$@" < "$work/devserver.in" > "$work/devserver.log" 2>&1 &
  server=$!
  exec 4> "$work/devserver.in"
  trap 'stop_server; cleanup' EXIT
  origin=$(await_server 'listening on (http://[0-9.:]+)')
}
stop_server() { kill "$server" 2> /dev/null || true; wait "$server" 2> /dev/null || true; }

# The lines the server printed so far.
server_lines() { wc -l < "$work/devserver.log"; }

# The first capture of the pattern in what the server printed from its line $2 on (1), once it has
# printed it, at most $3 seconds (60); fails quietly when it has not.
server_said() {
  local line
  line=$(timeout "${3:-60}" grep -m1 -E "$1" <(tail -n +"${2:-1}" -f --pid="$server" "$work/devserver.log")) || return 1
  [[ $line =~ $1 ]] && echo "${BASH_REMATCH[1]}"
}
# The same, failing the test when the server has not printed it in 60 s.
await_server() {
  server_said "$1" "${2:-1}" || {
    echo "wine: the server never printed /$1/" >&2
    cat "$work/devserver.log" >&2
    exit 1
  }
}

# Signs the current program in as NAME with the password "secret" from its sign-in screen, as its user
# does: the form filled from the keyboard, the pairing code the server prints approved on its input, as
# the phone would, the app password introduction skipped, until the home screen shows. Given CODE_PNG
# and HOME_PNG, the screen showing the code and the home screen are grabbed there.
sign_in() {
  local name=$1 code_png=${2:-$work/code-$1.png} home_png=${3:-$work/home-$1.png} form pairing from code
  await_screen desktop-login-screen
  await_window
  # The form starts in its account field; the computer's name is filled in already.
  type_text "$name"
  press_keys Return
  type_text secret
  form=$(window_contents)
  from=$(($(server_lines) + 1))
  # Return in the password field sends the form; on a loaded machine the program may not have taken the
  # key yet, and a second one at once would land on the next screen's Cancel: it is pressed again only
  # when no code came.
  press_keys Return
  code=$(server_said 'pairing code ([0-9]{6})' "$from" 15) || {
    press_keys Return
    code=$(await_server 'pairing code ([0-9]{6})' "$from")
  }
  echo "wine: the server shows $name the pairing code $code"
  grab_window "$code_png" "$form"
  pairing=$(window_contents)
  echo "approve $code" >&4
  await_server '(approved)' "$from" > /dev/null

  await_screen 'local-password-introduction|home-screen' 120
  echo "wine: approved, $name's Kavos shows $screen"
  if [ "$screen" = local-password-introduction ]; then
    # Skipped: its keyboard starts in the new password's field, and the skip comes after the two fields
    # and the save action.
    grab_window "$work/introduction-$name.png" "$pairing" > /dev/null
    pairing=$(window_contents)
    press_keys Tab Tab Tab space
    await_screen home-screen 120
  fi
  grab_window "$home_png" "$pairing"
  echo "wine: $name is signed in, the home screen is shown"
}

# The body of a GET of the server's PATH as the session TOKEN; fails the test unless it answers 200.
server_get() {
  local answer
  answer=$(curl -sS -w '\n%{http_code}' -H "Authorization: Bearer $2" "$origin$1")
  [ "${answer##*$'\n'}" = 200 ] || { echo "wine: GET $1 answered ${answer##*$'\n'}: ${answer%$'\n'*}" >&2; exit 1; }
  echo "${answer%$'\n'*}"
}

# A session of NAME's own beside its programs', signed in over HTTP (the code approved on the server's
# input), for reading what the server keeps: its token.
server_session() {
  local name=$1 from pending code
  from=$(($(server_lines) + 1))
  pending=$(curl -sS -X POST -H 'Content-Type: application/json' --data \
    "{\"username\":\"$name\",\"password\":\"secret\",\"public_key\":\"reader-$name\",\"device_name\":\"reader\",\"platform\":\"linux\"}" \
    "$origin/auth/devices/login" | jq -r .pending_token)
  code=$(await_server "pairing code ([0-9]{6}) for $name on \"reader\"" "$from")
  echo "approve $code" >&4
  await_server "(approved) $name" "$from" > /dev/null
  server_get /auth/devices/status "$pending" | jq -r .token
}
