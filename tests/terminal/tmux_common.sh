# What the tmux tests share, sourced with the name of the test's tmux socket
# once program and station are set: the program runs in a scratch directory
# holding a copy of the station's data files, on a tmux server of the test's
# own, and both go when the test ends.
sock="$1-$$"
dir=$(mktemp -d)
trap 'tmux -L "$sock" kill-server 2>/dev/null; rm -rf "$dir"' EXIT
cp "$station"/*.DTA "$station"/*.SAT "$dir/" 2>/dev/null
cd "$dir"

# Waits for the text on the screen of a session; shows the screen when it
# does not come in time.
wait_screen() {  # session, text, seconds
  for _ in $(seq 1 $(( $3 * 10 ))); do
    tmux -L "$sock" capture-pane -t "$1" -p | grep -qF -- "$2" && return 0
    sleep 0.1
  done
  echo "$1: not seen: $2"; tmux -L "$sock" capture-pane -t "$1" -p; return 1
}
