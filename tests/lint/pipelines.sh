#!/usr/bin/env bash
# Under `set -o pipefail` a reader that stops early (`grep -q`, `grep -m`,
# `head`) can kill the command writing into it with SIGPIPE, and the whole
# pipeline then fails at random, depending on who wins the race. The project's
# shell scripts read a writer's output whole instead (a variable, a here-string,
# `sed -n 1p`); this check finds any pipeline that slipped back.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root"

mapfile -t scripts < <(
    git ls-files 2>/dev/null -- scripts '*.sh' '*.bash' .ci/run ||
        find scripts tests fuzz .ci -type f \( -name '*.sh' -o -name '*.bash' -o -path 'scripts/*' \)
)
[ "${#scripts[@]}" -gt 0 ] || { echo "no scripts found under $root"; exit 1; }

early_reader='\|[[:space:]]*(head\b|grep[[:space:]]+([^|]*[[:space:]])?(-[A-Za-z]*[qm]|--quiet|--silent|--max-count))'
found=0
for script in "${scripts[@]}"; do
    [ -f "$script" ] || continue
    while IFS= read -r hit; do
        echo "$script:$hit: a pipeline ends in a reader that may stop early"
        found=1
    done < <(grep -nE -- "$early_reader" "$script" | grep -vE '^[0-9]+:[[:space:]]*#' || true)
done
[ "$found" -eq 0 ] || exit 1
echo "${#scripts[@]} scripts checked: no pipeline ends in an early reader"
