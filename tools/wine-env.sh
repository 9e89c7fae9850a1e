# Sourced with the build folder as argument: a Wine prefix of the project's
# own, a private X display, and one wineserver kept up for the whole run.
# What this run starts (Xvfb, the wineserver) is stopped when the sourcing
# shell exits; a display or server that was already there is left alone.
drz_build=$(cd "$1" && pwd)
export WINEPREFIX="$drz_build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
DRZ_XVFB_PID=
DRZ_OWN_WINESERVER=

drz_fail() {
    echo "wine-env: $*" >&2
    exit 1
}

drz_cleanup() {
    if [ -n "$DRZ_OWN_WINESERVER" ]; then
        wineserver -k >/dev/null 2>&1 || true
    fi
    if [ -n "$DRZ_XVFB_PID" ]; then
        kill "$DRZ_XVFB_PID" >/dev/null 2>&1 || true
    fi
}

# Runs our cleanup, then whatever EXIT trap the caller had set.
drz_previous_exit_trap=
drz_read_trap() {
    if [ $# -ge 3 ]; then drz_previous_exit_trap=$3; fi
}
eval "drz_read_trap $(trap -p EXIT)"
drz_on_exit() {
    local rc=$?
    drz_cleanup
    if [ -n "$drz_previous_exit_trap" ]; then
        eval "$drz_previous_exit_trap"
    fi
    return $rc
}
trap drz_on_exit EXIT

# Xvfb picks a free display itself and writes its number once it accepts
# clients, so two runs on one machine never race for the same number.
drz_start_xvfb() {
    local numfile logfile
    numfile=$(mktemp) logfile=$(mktemp)
    Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$numfile" >"$logfile" 2>&1 &
    DRZ_XVFB_PID=$!
    for _ in $(seq 600); do
        [ -s "$numfile" ] && break
        kill -0 "$DRZ_XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    local number
    number=$(tr -dc '0-9' <"$numfile")
    if [ -z "$number" ]; then
        echo "wine-env: Xvfb did not start; its output:" >&2
        cat "$logfile" >&2
        rm -f "$numfile" "$logfile"
        kill "$DRZ_XVFB_PID" >/dev/null 2>&1 || true
        DRZ_XVFB_PID=
        exit 1
    fi
    rm -f "$numfile" "$logfile"
    export DISPLAY=":$number"
}

if [ -z "${DRZ_KEEP_DISPLAY:-}" ] || [ -z "${DISPLAY:-}" ]; then
    command -v Xvfb >/dev/null || drz_fail "Xvfb is not installed (run tools/setup.sh as root)"
    drz_start_xvfb
fi

if [ ! -f "$WINEPREFIX/.drizzlex-ready" ]; then
    echo "wine: creating the prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    drz_boot_log="$drz_build/wineboot.log"
    if ! wine wineboot -i >"$drz_boot_log" 2>&1 </dev/null; then
        echo "wine-env: wineboot could not create the prefix $WINEPREFIX; its output:" >&2
        cat "$drz_boot_log" >&2
        exit 1
    fi
    # Without a window manager Wine stalls whenever a window is hidden, unless unmanaged.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >"$drz_boot_log" 2>&1 </dev/null ||
        drz_fail "could not set up the prefix's X11 driver: $(cat "$drz_boot_log")"
    wineserver -w
    touch "$WINEPREFIX/.drizzlex-ready"
fi

# One persistent server for the whole run, started in the foreground of a
# background job so that we know whether it is ours: when a server for this
# prefix already runs, the new one ends at once and the old one is kept.
drz_server_log=$(mktemp)
wineserver -f -p >"$drz_server_log" 2>&1 </dev/null &
drz_server_pid=$!
# The server works in its own folder and opens its socket there once it
# holds the prefix's lock.
for _ in $(seq 600); do
    kill -0 "$drz_server_pid" 2>/dev/null || break
    [ -S "/proc/$drz_server_pid/cwd/socket" ] && break
    sleep 0.1
done
if kill -0 "$drz_server_pid" 2>/dev/null; then
    DRZ_OWN_WINESERVER=1
fi
rm -f "$drz_server_log"

# Start Wine's own services now, with no terminal or pipe of ours: they live
# as long as the server, and would otherwise hold a test runner's output
# pipe open after the test program has ended.
wine wineboot >/dev/null 2>&1 </dev/null || drz_fail "Wine does not start in the prefix $WINEPREFIX"
