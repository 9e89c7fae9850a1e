#!/usr/bin/env bash
# Sets up what is missing, builds, and runs Varnelix.exe on a demo simulator
# folder (build/demo-sim, holding the simulator's own DX 10 textures).
# On a desktop the program opens on your display; without one it runs on a
# private X display and a screenshot is saved as build/demo.png.
set -euo pipefail
source "$(dirname "$0")/build.sh"

demo="$DRZ_BUILD/demo-sim"
rm -rf "$demo"
mkdir -p "$demo/Texture"
: > "$demo/controls.dll"
cp "$DRZ_BUILD"/payload/VCRainMoving00*.bmp "$DRZ_BUILD"/payload/VCRainStopped00*.bmp "$demo/Texture/"

headless=1
if [ -n "${DISPLAY:-}" ]; then
    headless=0
    export DRZ_KEEP_DISPLAY=1
fi
source "$DRZ_ROOT/tools/wine-env.sh" "$DRZ_BUILD"

wine reg add 'HKLM\Software\Microsoft\Microsoft Games\Flight Simulator\10.0' /v SetupPath /t REG_SZ \
    /d "$(winepath -w "$demo")" /f /reg:32 >/dev/null 2>&1
echo "demo: simulator folder $(winepath -w "$demo")"

if [ "$headless" = 0 ]; then
    wine "$DRZ_BUILD/Varnelix.exe" >/dev/null 2>&1
else
    wine "$DRZ_BUILD/Varnelix.exe" >/dev/null 2>&1 &
    sleep 4
    import -window root "$DRZ_BUILD/demo.png"
    echo "demo: no desktop here, so Varnelix.exe ran on a private display; screenshot: $DRZ_BUILD/demo.png"
fi
