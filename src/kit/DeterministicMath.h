#pragma once
// Sine, cosine and arc tangent that give the same bits on every x86-64
// processor, for everything the simulation computes.
//
// glibc picks among several code paths for sinf, cosf, atan2f and friends by
// the processor's features (FMA, AVX2), and their results differ in the last
// bit now and then; a replay or a network peer on another machine would then
// drift apart. These functions use nothing but IEEE double additions,
// multiplications and divisions (no libm, no fused multiply-add: the build
// turns contraction off), so their results depend only on their arguments.
//
// Accuracy: the value is computed in double to about 2^-45 relative and
// rounded once to float, so the error is within 0.5 ulp plus a hair (the
// accuracy test sweeps millions of arguments against long double libm).
// Arguments of any size are reduced exactly enough: Cody-Waite with a
// three-part pi/2 below 2^19, a Payne-Hanek reduction with 2/pi to 320 bits
// above. NaN and infinities follow C's rules (sin and cos of an infinity are
// NaN; atan2 gives the signed zeros, pi/2, pi/4 and pi of C's table).
//
// Drawing and sound may keep using <cmath>: their results never feed back
// into the simulation.

namespace deterministic {

float sin(float x);
float cos(float x);
// The angle of the point (x, y) from the positive x axis, in [-pi, pi].
float atan2(float y, float x);

} // namespace deterministic
