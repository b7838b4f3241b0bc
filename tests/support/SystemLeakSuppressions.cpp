// Built once as the test_leak_suppressions object library and linked into
// every test binary (tests/CMakeLists.txt).
//
// SDL's video start-up (through sdl12-compat and SDL 2) and the D-Bus
// connection it opens keep a few allocations until the process ends, which
// LeakSanitizer would report in every windowed test. They are not ours to
// free. Read by LeakSanitizer in sanitizer builds only.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libSDL2-2.0.so\n"
           "leak:libdbus-1.so\n";
}
