// Built once as the test_leak_suppressions object library and linked into
// every test binary (tests/CMakeLists.txt). Read by LeakSanitizer in
// sanitizer builds only.
//
// SDL's video start-up (through sdl12-compat and SDL 2) and the D-Bus
// connection it opens keep a few allocations until the process ends, which
// LeakSanitizer would report in every windowed test. libsndfile leaks its
// Vorbis decoder state when it fails to open a broken Ogg file, which the
// sound tests' bad files do on purpose (the game opens such a path once per
// run). None of them is ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libSDL2-2.0.so\n"
           "leak:libdbus-1.so\n"
           "leak:vorbis_info_init\n";
}

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

// SDL unloads the X and OpenGL libraries it opened when video stops. What
// such a library keeps in its own globals until the process ends is then
// held by nothing LeakSanitizer can see, and its allocation stack ends in an
// "<unknown module>" that no suppression above can name: under load, a
// window opened twice (once refused for its samples) showed it in half the
// runs. Keeping every library loaded lets the stacks name SDL, and the
// suppressions then hold. The game itself never runs with this.
extern "C" int dlclose(void*) {
    return 0;
}
#endif
