#!/usr/bin/env bash
# Builds everything and starts the game. Arguments go to the program.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh" release
if [ -x "$top/build/bin/pastrino" ]; then
    exec "$top/build/bin/pastrino" "$@"
fi
echo "run.sh: the game (build/bin/pastrino) is not built yet; showing the engine's sample scene (nerovane-host) instead" >&2
exec "$top/build/bin/nerovane-host" "$@"
