#!/usr/bin/env bash
# sox statistics of every baked sound and music file; see sound_check.py.
set -euo pipefail
exec python3 "$(dirname "$0")/sound_check.py" "$1"
