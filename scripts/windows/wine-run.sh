#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Windows program under Wine with the caller's Qt settings (CTest runs
# every test of the Windows build through this). Wine keeps the QT_*
# variables of the host from its programs, so that a Linux Qt's settings do
# not reach a Windows Qt, and hands on WINEQT_* as QT_* instead.
set -euo pipefail
if [ -z "${WINEPREFIX:-}" ]; then
    # Never the user's own Wine (~/.wine).
    echo "wine-run.sh: no WINEPREFIX; start Wine with wine_start from scripts/windows/wine.sh" >&2
    exit 1
fi
for name in $(compgen -e); do
    case $name in
        QT_*) export "WINE$name=${!name}" ;;
    esac
done
exec "${WINELOADER:-/usr/lib/wine/wine64}" "$@"
