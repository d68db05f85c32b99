#!/bin/bash
# Runs the real program in tmux as an operator would: the title screen must
# appear, "e" answers the test question (after a stray byte), and when the
# program ends the terminal is back on its normal screen with the last screen
# readable.
set -u
program="$1"; station="$2"
source "$(dirname "${BASH_SOURCE[0]}")/tmux_common.sh" station-test
tmux -L "$sock" -f /dev/null new-session -d -s s -x 60 -y 20 \
  "trap '' INT; env LC_ALL=C.UTF-8 TERM=tmux-256color '$program'; echo EXIT=\$?; sleep 30"
wait_for() { wait_screen s "$@"; }  # text, seconds
# A terminal smaller than 80 x 25 shows a notice until it is large enough.
wait_for "Pääte on liian pieni" 10 || exit 1
tmux -L "$sock" resize-window -t s -x 80 -y 25
wait_for "* ORVELA *" 10 || exit 1
wait_for "Ohjelman testaus k/e ?" 5 || exit 1
wait_for "Antennien ohjauskynnys  5 astetta" 1 || exit 1
[ "$(tmux -L "$sock" display -p -t s '#{alternate_on}')" = 1 ] || { echo "not on the alternate screen"; exit 1; }
# A stray byte that starts no UTF-8 character does not swallow the answer.
tmux -L "$sock" send-keys -t s -H c3
tmux -L "$sock" send-keys -t s e
wait_for "Kytke 4 sekunnin kuluessa" 5 || exit 1
# Ctrl-C ends the run through its normal exit path, with the terminal restored.
tmux -L "$sock" send-keys -t s C-c
wait_for "EXIT=130" 10 || exit 1
[ "$(tmux -L "$sock" display -p -t s '#{alternate_on}')" = 0 ] || { echo "terminal not restored"; exit 1; }
# The last screen stays readable above the cursor.
lines=$(tmux -L "$sock" capture-pane -t s -p | grep -c '[^ ]')
[ "$lines" -ge 3 ] || { echo "the last screen is gone"; tmux -L "$sock" capture-pane -t s -p; exit 1; }
echo "terminal front end: title, answer, Ctrl-C and restore seen"
