#!/bin/sh
# The wine fixture of the Windows tests: one wine server kept running for the
# whole test run (the cleanup test ends it with `wineserver -k`), and the
# prefix, made by its first run and kept in the build folder after that.
# The server and the programs wine starts beside it live past this script:
# they get no handle of its output, or CTest would wait for them.
set -eu
mkdir -p "$WINEPREFIX"
log="$WINEPREFIX/fixture.log"
# A server that an interrupted run of this prefix left behind goes first.
wineserver -k >/dev/null 2>&1 || true
wineserver -p </dev/null >"$log" 2>&1
if [ -f "$WINEPREFIX/system.reg" ]; then
    wineboot </dev/null >>"$log" 2>&1
else
    wineboot -i </dev/null >>"$log" 2>&1
fi
