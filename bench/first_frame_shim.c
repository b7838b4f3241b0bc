/* Preloaded into a program (LD_PRELOAD) to time its start-up: the first
 * SDL_GL_SwapBuffers, which presents the program's first frame, is passed
 * on, then the moment it returned (CLOCK_MONOTONIC, shared by every process
 * of the machine) is written to the file named by FIRST_FRAME_FILE and the
 * program ends at once with exit code 0. The game itself is not changed. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

void SDL_GL_SwapBuffers(void) {
    void (*real)(void) = (void (*)(void))dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers");
    if (real) {
        real();
    }
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* path = getenv("FIRST_FRAME_FILE");
    FILE* out = path ? fopen(path, "w") : NULL;
    if (out) {
        fprintf(out, "%lld.%09ld\n", (long long)now.tv_sec, now.tv_nsec);
        fclose(out);
    }
    _exit(0);
}
