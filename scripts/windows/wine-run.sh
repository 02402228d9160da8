#!/usr/bin/env bash
# Runs a Windows program under Wine with the caller's Qt settings (CTest runs
# every test of the Windows build through this). Wine keeps the QT_*
# variables of the host from its programs, so that a Linux Qt's settings do
# not reach a Windows Qt, and hands on WINEQT_* as QT_* instead.
set -euo pipefail
for name in $(compgen -e); do
    case $name in
        QT_*) export "WINE$name=${!name}" ;;
    esac
done
exec "${WINELOADER:-/usr/lib/wine/wine64}" "$@"
