#!/usr/bin/env bash
# The simulation computes the same bits whatever the processor offers: the
# scripted game of the play tests' determinism test gives the same world
# digest in two runs as they are and with glibc told to ignore the processor's FMA, AVX2 and
# AVX-512 units (glibc picks its sin, cos, atan2, exp... code paths by them,
# and their results differ in the last bit). Masking a feature the processor
# lacks changes nothing, so on such a machine the runs simply agree.
set -euo pipefail
run="$(cd "$1" && pwd)"
build="$(cd "$2" && pwd)"
if [ -z "${DISPLAY:-}" ] && [ -z "${CORVANTIS_DETERMINISM_X:-}" ]; then
    export CORVANTIS_DETERMINISM_X=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export DBUS_SESSION_BUS_ADDRESS="${DBUS_SESSION_BUS_ADDRESS:-unix:path=/nonexistent/corvantis-test-bus}"

# Every compile of this build keeps multiplies and adds apart and uses no
# fast-math reassociation: the flags, not the processor, would change the bits.
commands="$build/compile_commands.json"
[ -f "$commands" ] || { echo "FAIL no $commands"; exit 1; }
checked=$(python3 - "$commands" <<'PY'
import json, sys
bad = ("-ffast-math", "-Ofast", "-funsafe-math-optimizations", "-ffp-contract=fast",
       "-ffp-contract=on", "-mfma", "-march=native")
entries = json.load(open(sys.argv[1]))
for entry in entries:
    command = entry.get("command") or " ".join(entry.get("arguments", []))
    words = command.split()
    if "-ffp-contract=off" not in words or any(w in bad for w in words):
        print("FAIL " + entry["file"] + ": " + command)
        sys.exit(0)
print("ok %d" % len(entries))
PY
)
case "$checked" in
    ok*) echo "compile flags: ${checked#ok } commands without contraction or fast math" ;;
    *) echo "$checked"; exit 1 ;;
esac

tests="$build/tests/play_tests"
workdir="$build/tests/play/work"
[ -x "$tests" ] || { echo "FAIL no $tests: build play_tests first"; exit 1; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

settings=("" "" "glibc.cpu.hwcaps=-AVX2,-FMA" "glibc.cpu.hwcaps=-AVX512F,-AVX512DQ,-AVX2,-FMA,-AVX")
digests=()
for i in "${!settings[@]}"; do
    tunables="${settings[$i]}"
    if ! (cd "$workdir" && GLIBC_TUNABLES="$tunables" CORVANTIS_DIGEST_FILE="$scratch/$i" \
        "$tests" --gtest_filter='Determinism.*' >"$scratch/log$i" 2>&1); then
        cat "$scratch/log$i"
        echo "FAIL the determinism test failed with GLIBC_TUNABLES='$tunables'"
        exit 1
    fi
    digests+=("$(cat "$scratch/$i")")
    echo "GLIBC_TUNABLES='$tunables': digest ${digests[$i]}"
done
for i in "${!digests[@]}"; do
    if [ "${digests[$i]}" != "${digests[0]}" ]; then
        echo "FAIL the digest depends on the processor features glibc uses"
        exit 1
    fi
done
echo "determinism: ${#digests[@]} runs agree"
