#!/usr/bin/env bash
# Builds tenuro-screenshots and renders the main window into PNG files.
# Usage: tools/screenshots/take-screenshots.sh [build folder] [output folder] [scheme file]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
out="${2:-$build/screenshots}"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target tenuro-screenshots
QT_QPA_PLATFORM=offscreen "$build/tools/screenshots/tenuro-screenshots" "$out" \
    "${3:-$root/tests/data/analysis/demo.json}"
