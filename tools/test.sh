#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test under Wine on a private display.
set -euo pipefail
source "$(dirname "$0")/build.sh"
source "$DRZ_ROOT/tools/wine-env.sh" "$DRZ_BUILD"
ctest --test-dir "$DRZ_BUILD" --output-on-failure -j2 "$@"
