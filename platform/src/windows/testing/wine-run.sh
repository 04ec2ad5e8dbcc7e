#!/bin/sh
# Runs a Windows program under wine, as the cross build's tests do: in a prefix of the build's
# own, without wine's debug messages, through the 64-bit loader itself rather than the wrapper
# script.
#
#   wine-run.sh --prefix DIR program.exe [argument...]
#   wine-run.sh --prefix DIR --init     make the prefix (the build does it, once)
#   wine-run.sh --prefix DIR --start    keep one wine server running for the prefix
#   wine-run.sh --prefix DIR --stop     end it, and every wine process of the prefix
set -e
if [ "$1" = --prefix ]; then
    WINEPREFIX=$2
    shift 2
fi
: "${WINEPREFIX:?no wine prefix: pass --prefix DIR}"
: "${WINEDEBUG:=-all}"
WINELOADER=${WINELOADER:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}
# No dialogs and no desktop integration: a crash is reported on standard error.
: "${WINEDLLOVERRIDES:=mscoree,mshtml,winemenubuilder.exe=}"
# The wine server makes its folder in TMPDIR (wine-XXXXXX) and leaves it there: inside the
# prefix, it goes with the build.
TMPDIR=$WINEPREFIX/tmp
mkdir -p "$TMPDIR"
export WINEPREFIX WINEDEBUG WINELOADER WINESERVER WINEDLLOVERRIDES TMPDIR
unset DISPLAY WAYLAND_DISPLAY

# Wine's own processes that a new prefix starts (services, devices) would keep the caller's
# standard output open long after the program ended; they get none of it.
init() {
    mkdir -p "$WINEPREFIX"
    "$WINELOADER" wineboot -i </dev/null >/dev/null 2>&1
    "$WINESERVER" -k 2>/dev/null || true
    "$WINESERVER" -w 2>/dev/null || true
}

case "$1" in
    --init)
        init
        exit 0
        ;;
    --start)
        [ -f "$WINEPREFIX/system.reg" ] || init
        # The server stays for the whole test run, so that no program pays for starting it.
        # A server left from discovering the tests is ended first: it would not stay.
        "$WINESERVER" -k 2>/dev/null || true
        "$WINESERVER" -w 2>/dev/null || true
        "$WINESERVER" -p </dev/null >/dev/null 2>&1
        "$WINELOADER" wineboot -i </dev/null >/dev/null 2>&1
        exit 0
        ;;
    --stop)
        "$WINESERVER" -k 2>/dev/null || true
        exit 0
        ;;
esac
[ -f "$WINEPREFIX/system.reg" ] || init
exec "$WINELOADER" "$@"
