#!/usr/bin/env bash
# Runs a test executable as a screen-reader user meets the application: on a real X display
# (Xvfb), with Qt's accessibility bridge always on, the accessibility bus of at-spi2-core and
# a screen-reader client (screenreader_walker.py) reading the application all the while.
# Everything runs in a private D-Bus session with its own keyring; every process this script
# starts is ended when it exits. Usage: tst_screenreader.sh TEST_EXECUTABLE [TEST ARGUMENTS]
set -euo pipefail
exe="$(readlink -f "$1")"
shift
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
keyring="$(cd "$here/../.." && pwd)/scripts/keyring-session"

if [ -z "${BRACKENLOFT_READER_SESSION:-}" ]; then
    scratch="$(mktemp -d)"
    mkdir -m 700 "$scratch/runtime" "$scratch/data"
    export XDG_RUNTIME_DIR="$scratch/runtime" XDG_DATA_HOME="$scratch/data"
    export BRACKENLOFT_READER_SESSION="$scratch"
    # The session runs in a process group of its own, which is ended as a whole however this
    # script ends (a time-out included), so no display, bus or reader outlives the test.
    setsid "$keyring" "${BASH_SOURCE[0]}" "$exe" "$@" &
    session=$!
    trap 'kill -TERM -- "-$session" 2>/dev/null || true; rm -rf "$scratch"' EXIT
    trap 'exit 143' TERM INT HUP
    status=0
    wait "$session" || status=$?
    exit "$status"
fi

# Inside the private session.
scratch="$BRACKENLOFT_READER_SESSION"
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# A display of our own: Xvfb picks a free number and writes it when it is ready.
exec 3> "$scratch/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset >"$scratch/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do
    [ -s "$scratch/display" ] && break
    sleep 0.1
done
[ -s "$scratch/display" ] || { echo "tst_screenreader: Xvfb did not start" >&2; cat "$scratch/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$scratch/display")"

# The accessibility bus and its registry, on this session bus.
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$scratch/atspi.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
    sleep 0.1
done

export BRACKENLOFT_READER_PROGRESS="$scratch/walks"
/usr/bin/python3 "$here/screenreader_walker.py" "$(basename "$exe")" "$BRACKENLOFT_READER_PROGRESS" &
pids+=($!)

status=0
QTEST_FUNCTION_TIMEOUT=${QTEST_FUNCTION_TIMEOUT:-540000} QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$exe" "$@" || status=$?
exit "$status"
