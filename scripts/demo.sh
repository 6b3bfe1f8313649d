#!/usr/bin/env bash
# The main job: installs the packages, builds, starts the scale simulator on the demo station's
# network scale (127.0.0.1:4001) and opens the check list of the embedded SQLite plant through the
# host program. The plant is created with the demo seed on first run (dates relative to that day).
#
# With a display the check list opens as a window; close it to end. Without one ($DISPLAY unset)
# it runs on a virtual X server and saves a picture of the check list in build/demo-check-list.png.
# Extra arguments go to the host program (see: build/bin/pesagem_host --help).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export BUILD_DIR=${BUILD_DIR:-$root/build}

bash "$root/scripts/install_deps.sh"
bash "$root/scripts/build.sh"

# The demo station of the seeded plant.
export ClientName=${ClientName:-DEMO}
export PESAGEM_PLANT_DIR=${PESAGEM_PLANT_DIR:-$BUILD_DIR/demo-plant}
# The demo seed is relative to the day it was made: a plant seeded on another day is set aside
# (kept, renamed) and a fresh one is made, so that today's list has rows.
if [ -d "$PESAGEM_PLANT_DIR" ] && [ "$(cat "$PESAGEM_PLANT_DIR/seeded-on" 2>/dev/null)" != "$(date +%F)" ]; then
  aside="$PESAGEM_PLANT_DIR.$(cat "$PESAGEM_PLANT_DIR/seeded-on" 2>/dev/null || echo old).$(date +%s)"
  mv "$PESAGEM_PLANT_DIR" "$aside"
  echo "The demo plant was seeded on another day; kept as $aside"
fi

# Label printers of the demo: the printer ports of the second copy of the hock label are files in
# $BUILD_DIR/demo-labels (each label sent to a port rewrites its file, as a printer takes one job).
labels_dir="$BUILD_DIR/demo-labels"
mkdir -p "$labels_dir"
if [ -z "${PESAGEM_PRINTER_PORT_MAP:-}" ]; then
  map=""
  for port in PRN LPT1 LPT2 LPT3 COM1 COM2 COM3; do map="$map${map:+;}$port=$labels_dir/$port.prn"; done
  export PESAGEM_PRINTER_PORT_MAP="$map"
fi

pids=()
cleanup() { for p in "${pids[@]}"; do pkill -P "$p" 2>/dev/null || true; kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

# The demo station's network scale weighs over and over: empty and stable at 0 kg for 6 s, a half
# hung (a few unstable readings, then stable at 113.000 kg for 6 s), removed.
simulator="$BUILD_DIR/tools/scale_simulator/scale_simulator"
( tail -f /dev/null | QT_QPA_PLATFORM=offscreen "$simulator" --tcp 4001 --cycle 113.000 ) \
  >"$BUILD_DIR/scale_simulator.log" 2>&1 &
pids+=($!)

host=("$BUILD_DIR/bin/pesagem_host" "$@")
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  "${host[@]}"
else
  echo "No display: running on a virtual X server; the picture goes to $BUILD_DIR/demo-check-list.png"
  xvfb-run -a -s "-screen 0 1280x800x24" "${host[@]}" --screenshot "$BUILD_DIR/demo-check-list.png"
fi
