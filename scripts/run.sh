#!/usr/bin/env bash
# Builds everything and starts the game. Arguments go to the program.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh" release
exec "$top/build/bin/pastrino" "$@"
