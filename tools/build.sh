# Sourced: installs what is missing, then configures and builds into $DRZ_BUILD.
DRZ_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
DRZ_BUILD="${DRZ_BUILD:-$DRZ_ROOT/build}"
bash "$DRZ_ROOT/tools/setup.sh"
cmake -S "$DRZ_ROOT" -B "$DRZ_BUILD" -DCMAKE_TOOLCHAIN_FILE="$DRZ_ROOT/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$DRZ_BUILD" -j"$(nproc)"
