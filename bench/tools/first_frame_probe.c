/* first_frame_probe — preloaded into a program (LD_PRELOAD) to see when its first frame is on screen.
 *
 * It stands in for SDL_GL_SwapWindow: the first call swaps, waits for GL to finish, writes
 * "first-frame <seconds>" (CLOCK_MONOTONIC) on standard output and ends the process at once, so a
 * benchmark that noted the clock just before starting the program knows how long the start took.
 * Used by start_bench for the game and for bare_title alike. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Window SDL_Window;

void SDL_GL_SwapWindow(SDL_Window* window) {
    void (*swap)(SDL_Window*) = (void (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    void (*finish)(void) = (void (*)(void))dlsym(RTLD_DEFAULT, "glFinish");
    if (swap) swap(window);
    if (finish) finish();
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[64];
    const int n = snprintf(line, sizeof line, "first-frame %.6f\n", (double)now.tv_sec + now.tv_nsec / 1e9);
    if (n > 0 && write(STDOUT_FILENO, line, (size_t)n) < 0) _exit(3);
    _exit(0);
}
