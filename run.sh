#!/usr/bin/env bash
# Builds the game and its sample disc, and starts it with the given options.
set -euo pipefail
tree=$(cd "$(dirname "$0")" && pwd)

"$tree/scripts/install-packages.sh"
[ -f "$tree/build/release/build.ninja" ] || cmake -S "$tree" --preset release >&2
cmake --build "$tree/build/release" --target vantorel sample_disc >&2
exec "$tree/build/release/vantorel" "$@"
