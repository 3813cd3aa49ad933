#!/usr/bin/env bash
# Installs what is missing, builds Release and starts the configurator.
#   ./run.sh [FILE]   start the program (optionally opening a data-set file)
#   ./run.sh --demo   also start the bundled meter simulator on loopback and connect to it
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps

dir=build/release
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKT2_BUILD_TESTS=OFF -DKT2_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$dir" -j "$(nproc 2>/dev/null || echo 2)"

app="$dir/src/app/kt2-configurator"
if [ "${1:-}" = "--demo" ]; then
  shift
  sim="$dir/tools/meter-sim/meter-sim"
  if [ ! -x "$sim" ]; then
    echo "run.sh: the meter simulator is not built" >&2
    exit 1
  fi
  port=${KT2_DEMO_PORT:-47110}
  "$sim" --tcp "127.0.0.1:$port" &
  sim_pid=$!
  trap 'kill "$sim_pid" 2>/dev/null || true' EXIT
  "$app" --demo "127.0.0.1:$port" "$@"
  exit $?
fi
exec "$app" "$@"
