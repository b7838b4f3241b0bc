#!/usr/bin/env bash
# Scripts, the README and the documents point readers at documents by path
# under docs/; a renamed or never-written document leaves them pointing at
# nothing. Every such path must name a file in the tree.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root"

mapfile -t sources < <(
    git ls-files 2>/dev/null -- scripts README.md docs tests fuzz ||
        find scripts docs tests fuzz README.md -type f
)
[ "${#sources[@]}" -gt 0 ] || { echo "no files found under $root"; exit 1; }

missing=0
checked=0
for source in "${sources[@]}"; do
    [ -f "$source" ] || continue
    names=$(grep -oE 'docs/[A-Za-z0-9_./-]+\.md' "$source" || true)
    while IFS= read -r name; do
        [ -n "$name" ] || continue
        checked=$((checked + 1))
        [ -f "$name" ] || { echo "$source names $name, which does not exist"; missing=1; }
    done <<<"$names"
done
[ "$missing" -eq 0 ] || exit 1
echo "$checked references to documents checked: each names a file"
