// Preloaded into the window's process: writes the time (CLOCK_REALTIME,
// seconds) to the file KELVORA_FIRST_FRAME names the first time the process
// sends a picture to the display, whichever way it draws (the window's
// surface, or a renderer).
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
// SDL is loaded with the program's module, outside the global scope.
static void* sdl(const char* name) {
  void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
  return handle ? dlsym(handle, name) : NULL;
}
static void mark(void) {
  static int done;
  const char* path = getenv("KELVORA_FIRST_FRAME");
  if (done || path == NULL) return;
  done = 1;
  struct timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  FILE* f = fopen(path, "w");
  if (f) { fprintf(f, "%ld.%06ld\n", (long)t.tv_sec, t.tv_nsec / 1000); fclose(f); }
}
int SDL_UpdateWindowSurfaceRects(void* w, const void* r, int n) {
  int (*real)(void*, const void*, int) = sdl("SDL_UpdateWindowSurfaceRects");
  int s = real(w, r, n); mark(); return s;
}
int SDL_UpdateWindowSurface(void* w) {
  int (*real)(void*) = sdl("SDL_UpdateWindowSurface");
  int s = real(w); mark(); return s;
}
void SDL_RenderPresent(void* r) {
  void (*real)(void*) = sdl("SDL_RenderPresent");
  real(r); mark();
}
