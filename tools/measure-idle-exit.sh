#!/usr/bin/env bash
# Measures what the window costs when nothing happens and how long the program takes to end once
# its close control is clicked, on a real X server (Xvfb):
#   tools/measure-idle-exit.sh [path/to/tenuro]
# Prints the processor share of one core over 10 s, first with the window active, then with the
# focus elsewhere, and the time from the click on "Закрыть" to the end of the process.
# Needs xvfb, xdotool and x11-utils. Runs the program from a copy in a scratch folder, so the
# build folder's settings stay as they were.
set -euo pipefail

if [ -z "${TENURO_MEASURE_INSIDE:-}" ]; then
  program=$(realpath "${1:-build/host/tenuro}")
  TENURO_MEASURE_INSIDE=1 exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$program"
fi

program=$1
scratch=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$scratch"' EXIT
cp "$program" "$scratch/tenuro"
export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"
QT_QPA_PLATFORM=xcb "$scratch/tenuro" >"$scratch/log" 2>&1 &
pid=$!

for _ in $(seq 100); do
  [ -s "$scratch/tenuro_settings.json" ] && break
  sleep 0.1
done
window=""
for _ in $(seq 100); do
  window=$(xdotool search --name '^Tenuro$' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window" >&2; exit 1; }

ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
idle_share() {
  sleep 2 # let whatever the last step started settle
  local before after
  before=$(ticks)
  sleep 10
  after=$(ticks)
  awk -v d=$((after - before)) -v hz="$hz" 'BEGIN { printf "%.2f %%", 100 * d / hz / 10 }'
}

xdotool windowfocus --sync "$window"
echo "idle, window active:   $(idle_share) of one core over 10 s"
xdotool windowfocus --sync "$(xwininfo -root | awk '/Window id/ {print $4}')"
echo "idle, window inactive: $(idle_share) of one core over 10 s"

# The close control sits 35 px from the right edge of the header band.
width=$(xwininfo -id "$window" | awk '/Width:/ {print $2}')
xdotool windowfocus --sync "$window"
xdotool mousemove --window "$window" $((width - 35)) 19
start=$(date +%s%N)
xdotool click 1
while kill -0 "$pid" 2>/dev/null && [ -z "$(awk '$3 == "Z"' "/proc/$pid/stat" 2>/dev/null)" ]; do
  sleep 0.005
done
wait "$pid" || true
end=$(date +%s%N)
echo "exit after the click on Закрыть: $(((end - start) / 1000000)) ms"
