# Sourced: installs what is missing, then configures and builds into $DRZ_BUILD.
# The first step that fails stops the sourcing script with its own output.
set -euo pipefail
DRZ_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
DRZ_BUILD="${DRZ_BUILD:-$DRZ_ROOT/build}"
bash "$DRZ_ROOT/tools/setup.sh"
drz_configure_log=$(mktemp)
if ! cmake -S "$DRZ_ROOT" -B "$DRZ_BUILD" -DCMAKE_TOOLCHAIN_FILE="$DRZ_ROOT/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release >"$drz_configure_log" 2>&1; then
    echo "build: configuring with CMake failed:" >&2
    cat "$drz_configure_log" >&2
    rm -f "$drz_configure_log"
    exit 1
fi
rm -f "$drz_configure_log"
cmake --build "$DRZ_BUILD" -j"$(nproc)"
