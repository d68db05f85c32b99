#!/bin/bash
# Runs the real program in tmux with the simulated interface unit: the device
# line stands below the 80 x 25 screen, the start-up check finds both axes,
# and the port log holds the probing when the run ends with Ctrl-C.
set -u
program="$1"; station="$2"
source "$(dirname "${BASH_SOURCE[0]}")/tmux_common.sh" station-devices
tmux -L "$sock" -f /dev/null new-session -d -s s -x 80 -y 26 \
  "trap '' INT; env LC_ALL=C.UTF-8 TERM=tmux-256color '$program' --lpt1 sim:rx=436.800/0.0005 --port-log ports.log; echo EXIT=\$?; sleep 30"
row() { tmux -L "$sock" capture-pane -t s -p | sed -n "$1p"; }
wait_row() {  # row, text, seconds
  for _ in $(seq 1 $(( $3 * 10 ))); do
    row "$1" | grep -qF -- "$2" && return 0
    sleep 0.1
  done
  echo "not seen on row $1: $2"; tmux -L "$sock" capture-pane -t s -p; return 1
}
wait_row 18 "Ohjelman testaus k/e ?" 10 || exit 1
# The calibration files are handed to the devices with the station set-up, so
# the device line shows degrees from the title screen on; in 80 columns in
# its compact form, every fact still there and no word cut.
wait_row 26 "AZ 128=357° auto, EL 20=0° auto, RX ↓0 436.800" 2 || exit 1
# In 120 columns the full text fits.
tmux -L "$sock" resize-window -t s -x 120 -y 26
wait_row 26 "AZ 128 = 357 deg auto at rest, EL  20 = 0 deg auto at rest, RX 0 steps below start (436.800 MHz)" 2 || exit 1
tmux -L "$sock" resize-window -t s -x 80 -y 26
wait_row 26 "AZ 128=357° auto, EL 20=0° auto, RX ↓0 436.800" 2 || exit 1
tmux -L "$sock" send-keys -t s e
wait_row 20 "Antennin ohjaustila tarkistetaan.  QRX..." 10 || exit 1
# Both axes answered: no retry question; the station choice follows.
wait_row 12 "Valitse asemapaikan numero" 10 || exit 1
wait_row 26 "=355° auto, EL 20=0° auto" 2 || exit 1
if tmux -L "$sock" capture-pane -t s -p | head -25 | grep -q "Uusi yritys"; then echo "retry asked"; exit 1; fi
tmux -L "$sock" send-keys -t s C-c
wait_screen s "EXIT=130" 10 || { echo "no EXIT=130"; exit 1; }
grep -q "^[0-9]* out 37a " ports.log || { echo "no control writes in the port log"; exit 1; }
writes=$(grep -c " out 378 " ports.log)
[ "$writes" -ge 140 ] || { echo "only $writes data writes"; exit 1; }
echo "device line, start-up check and port log seen ($writes data writes)"
