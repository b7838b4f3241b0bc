#!/usr/bin/env bash
# The golden replays play back exactly: `corvantis --verify` of each file in
# this folder checks every world digest it recorded and ends with "replay
# verified", as it is and with glibc told to ignore the processor's FMA, AVX2
# and AVX-512 units (glibc picks its libm code paths by them), with the same
# final digest every time.
#
# A change in how the game plays fails here at the first step that differs.
# When the change is intended, record the files again and commit them:
#   scripts/record-golden-replays
set -euo pipefail
run="$(cd "$1" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# The player's own settings stay out of it.
export XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"

settings=("" "glibc.cpu.hwcaps=-AVX2,-FMA" "glibc.cpu.hwcaps=-AVX512F,-AVX512DQ,-AVX2,-FMA,-AVX")
files=("$here"/*.cvreplay)
[ -e "${files[0]}" ] || { echo "FAIL no golden replays in $here"; exit 1; }
for file in "${files[@]}"; do
    first=""
    for tunables in "${settings[@]}"; do
        status=0
        (cd "$run" && GLIBC_TUNABLES="$tunables" ./corvantis --verify "$file") \
            >"$scratch/out" 2>&1 || status=$?
        out=$(<"$scratch/out")
        final=$(sed -n 's/^final digest \([0-9a-f]*\) .*/\1/p' <<<"$out")
        if [ "$status" -ne 0 ] || [[ "$out" != *$'\nreplay verified'* ]] || [ -z "$final" ]; then
            grep -v -e '^Trying to drop' -e '^HealthItem' -e '^Item::' -e '^collision' \
                "$scratch/out" || true
            echo "FAIL $(basename "$file") with GLIBC_TUNABLES='$tunables' (exit $status)"
            exit 1
        fi
        first=${first:-$final}
        if [ "$final" != "$first" ]; then
            echo "FAIL $(basename "$file"): final digest $final with GLIBC_TUNABLES='$tunables'," \
                "$first without"
            exit 1
        fi
    done
    echo "$(basename "$file"): verified under ${#settings[@]} processor settings, final digest $first"
done
