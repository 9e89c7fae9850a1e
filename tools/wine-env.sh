# Sourced with the build folder as argument: a Wine prefix of the project's
# own, a private X display, and one wineserver kept up for the whole run.
# Everything started here is stopped when the sourcing shell exits.
drz_build=$(cd "$1" && pwd)
export WINEPREFIX="$drz_build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

drz_cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    [ -n "${DRZ_XVFB_PID:-}" ] && kill "$DRZ_XVFB_PID" >/dev/null 2>&1 || true
}
trap drz_cleanup EXIT

if [ -z "${DRZ_KEEP_DISPLAY:-}" ] || [ -z "${DISPLAY:-}" ]; then
    for n in $(seq 91 140); do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
            Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
            DRZ_XVFB_PID=$!
            export DISPLAY=":$n"
            break
        fi
    done
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${DISPLAY#:}" ] && break; sleep 0.1; done
fi

if [ ! -f "$WINEPREFIX/.drizzlex-ready" ]; then
    echo "wine: creating the prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wine wineboot -i >/dev/null 2>&1 || true
    # Without a window manager Wine stalls whenever a window is hidden, unless unmanaged.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    touch "$WINEPREFIX/.drizzlex-ready"
fi
# Started in the background: it does not detach by itself.
(wineserver -p >/dev/null 2>&1 &)
# Start Wine's own services now, with no terminal or pipe of ours: they live
# as long as the server, and would otherwise hold a test runner's output
# pipe open after the test program has ended.
wine wineboot >/dev/null 2>&1 </dev/null || true
