#!/usr/bin/env bash
# Builds everything and runs all tests, optimised and then under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-packages.sh
for preset in release asan; do
    cmake --preset $preset
    cmake --build --preset $preset
    ctest --preset $preset -j "$(nproc)"
done
