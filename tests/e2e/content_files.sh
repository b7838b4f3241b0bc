#!/usr/bin/env bash
# The staged settings name only files that exist and decode; see content_check.py.
set -euo pipefail
exec python3 "$(dirname "$0")/content_check.py" "$1"
