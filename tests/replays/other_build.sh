#!/usr/bin/env bash
# A replay names the build that recorded it. A golden replay (a version 1
# file, which names none) is rewritten as version 2 naming another build:
# `--verify` first prints one line naming both builds, then verifies it as
# ever. Named with the game's own build, the file gets no such line; nor
# does the version 1 file itself.
set -euo pipefail
run="$(cd "$1" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"

fail() {
    echo "FAIL $*"
    sed 's/^/  console: /' "$scratch/out"
    exit 1
}

# The version 1 file $1 as version 2, naming the build $2, written to $3.
name_build() {
    python3 - "$@" <<'PY'
import struct, sys, zlib
old, build, new = open(sys.argv[1], "rb").read(), sys.argv[2].encode(), sys.argv[3]
assert old[:4] == b"CVRP" and struct.unpack_from("<I", old, 4)[0] == 1
head = old[:4] + struct.pack("<I", 2) + old[8:48] + bytes([len(build)]) + build
open(new, "wb").write(head + struct.pack("<I", zlib.crc32(head)) + old[52:])
PY
}

verify() {
    status=0
    (cd "$run" && ./corvantis --verify "$1") >"$scratch/out" 2>&1 || status=$?
    [ "$status" -eq 0 ] && [[ "$(<"$scratch/out")" == *$'\nreplay verified' ]] ||
        fail "$1 did not verify (exit $status)"
}

golden="$here/duel.cvreplay"
other="corvantis 0.0.1+000000000000"
name_build "$golden" "$other" "$scratch/other.cvreplay"
verify "$scratch/other.cvreplay"
first=$(head -n 1 "$scratch/out")
prefix="replay \"$scratch/other.cvreplay\": recorded by $other, played by "
suffix="; the game may go another way."
[[ "$first" == "$prefix"*"$suffix" ]] || fail "the first line does not name both builds: $first"
own=${first#"$prefix"}
own=${own%"$suffix"}
[[ "$own" == "corvantis "* && "$own" != "$other" ]] || fail "the game names itself '$own'"
[ "$(grep -c "recorded by" "$scratch/out")" -eq 1 ] || fail "more than one line names the builds"
echo "$first"

name_build "$golden" "$own" "$scratch/own.cvreplay"
verify "$scratch/own.cvreplay"
! grep -q "recorded by" "$scratch/out" || fail "a replay of this build named the builds"
verify "$golden"
! grep -q "recorded by" "$scratch/out" || fail "a version 1 replay named the builds"
echo "PASS: another build's replay is named with both builds, then verified"
