// Loaded with LD_PRELOAD into the game: prints the milliseconds from the start of the process
// to its first buffer swap (the first drawn frame) as "FIRSTFRAME_MS n" on stderr.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>
#include <string.h>
static double start_ms(void) {
    FILE* f = fopen("/proc/self/stat", "r"); char buf[4096]; size_t n = fread(buf, 1, sizeof buf - 1, f); fclose(f); buf[n] = 0;
    char* p = strrchr(buf, ')'); int field = 2; unsigned long long st = 0;
    for (char* t = strtok(p + 1, " "); t; t = strtok(NULL, " ")) { if (++field == 22) { st = strtoull(t, 0, 10); break; } }
    return st * 1000.0 / sysconf(_SC_CLK_TCK);
}
static double now_ms(void) { struct timespec ts; clock_gettime(CLOCK_BOOTTIME, &ts); return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6; }
static int swaps = 0;
void SDL_GL_SwapWindow(void* w) {
    static void (*real)(void*) = 0;
    if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (swaps++ == 0) fprintf(stderr, "FIRSTFRAME_MS %.0f\n", now_ms() - start_ms());
    real(w);
}
