#!/bin/bash
# Every terminating signal leaves the terminal as it was: the normal screen,
# the cursor shown, the cursor and keypad keys in their normal mode. Ctrl-\
# is typed; the others are sent with kill, as a session manager would.
set -u
program="$1"; station="$2"
source "$(dirname "${BASH_SOURCE[0]}")/tmux_common.sh" station-signals
failed=0
for sig in QUIT USR1 USR2 ALRM; do
  s="s$sig"
  tmux -L "$sock" -f /dev/null new-session -d -s "$s" -x 80 -y 25 \
    "trap '' QUIT; env LC_ALL=C.UTF-8 TERM=tmux-256color '$program'; echo EXIT=\$?; sleep 30"
  wait_screen "$s" "Ohjelman testaus k/e ?" 10 || { failed=1; continue; }
  [ "$(tmux -L "$sock" display -p -t "$s" '#{alternate_on}')" = 1 ] || { echo "$s: not on the alternate screen"; failed=1; }
  if [ "$sig" = QUIT ]; then
    tmux -L "$sock" send-keys -t "$s" 'C-\'
  else
    pid=$(pgrep -P "$(tmux -L "$sock" display -p -t "$s" '#{pane_pid}')" | head -1)
    kill -s "$sig" "$pid"
  fi
  code=$(( 128 + $(kill -l "$sig") ))
  wait_screen "$s" "EXIT=$code" 10 || { failed=1; continue; }
  state=$(tmux -L "$sock" display -p -t "$s" '#{alternate_on} #{cursor_flag} #{keypad_flag} #{keypad_cursor_flag}')
  [ "$state" = "0 1 0 0" ] || { echo "SIG$sig: terminal left as alternate/cursor/keypad/cursor keys = $state"; failed=1; }
done
[ $failed = 0 ] && echo "terminal restored after SIGQUIT (Ctrl-\\), SIGUSR1, SIGUSR2 and SIGALRM"
exit $failed
