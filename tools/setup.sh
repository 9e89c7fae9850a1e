#!/usr/bin/env bash
# Installs the cross toolchain, Wine and Xvfb when any of them is missing.
# A machine that already has everything pays for nothing but a few look-ups.
set -euo pipefail

need=()
command -v i686-w64-mingw32-g++-posix >/dev/null || need+=(g++-mingw-w64-i686-posix)
[ -f /usr/i686-w64-mingw32/lib/libz.a ] || need+=(libz-mingw-w64-dev)
command -v wine >/dev/null || need+=(wine)
dpkg -s wine32:i386 >/dev/null 2>&1 || need+=(wine32:i386)
command -v Xvfb >/dev/null || need+=(xvfb)
command -v xauth >/dev/null || need+=(xauth)
[ -x /usr/bin/convert ] && convert -version 2>/dev/null | grep -q ImageMagick || need+=(imagemagick)
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++)
[ -d /usr/src/googletest ] || need+=(googletest)
[ -f /usr/include/zlib.h ] || need+=(zlib1g-dev)

if [ ${#need[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "setup: these packages are missing: ${need[*]}" >&2
        echo "setup: run this script as root (it installs them with apt-get), or install them yourself" >&2
        echo "setup: (wine32:i386 needs 'dpkg --add-architecture i386' and 'apt-get update' first)." >&2
        exit 1
    fi
    if ! command -v apt-get >/dev/null || ! command -v dpkg >/dev/null; then
        echo "setup: these packages are missing: ${need[*]}" >&2
        echo "setup: this script installs them with Debian's apt-get and dpkg, which this machine lacks;" >&2
        echo "setup: install their equivalents by hand (see README.md)." >&2
        exit 1
    fi
    echo "setup: installing ${need[*]}"
    export DEBIAN_FRONTEND=noninteractive
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        dpkg --add-architecture i386
    fi
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
