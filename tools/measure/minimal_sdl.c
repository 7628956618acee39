/* trivelo-minimal-sdl: the least an SDL2 program can do in trivelo's place, to measure
 * the game against. The same window (810x606, resizable), the same software renderer
 * straight to the window, one clear, one present, then waiting on events.
 *
 *   trivelo-minimal-sdl [--animate full|dirty] [--audio FRAMES]
 *
 *   --animate full    25 presents a second of the whole window, a pointer-sized square
 *                     moving on it (what a chain asks of the screen)
 *   --animate dirty   the same, but only the square's old and new place are sent
 *   --audio FRAMES    the game's sound device (48 kHz, stereo, s16, FRAMES a block); a
 *                     press sounds a 200 ms tone from the next block on
 *
 * Reports on stderr in the game's probe lines (tools/measure/probe_report.cpp). */
#include "tools/measure/malloc_count.h"

#include <SDL.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { presentMillis = 40, toneFrames = 48000 / 5, rootW = 540, rootH = 404 };

static SDL_atomic_t tonePending;
static int toneLeft;

static long long realtimeNanos(void)
{
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static void SDLCALL fill(void* user, Uint8* stream, int bytes)
{
    Sint16* out = (Sint16*)stream;
    const int frames = bytes / 4;
    (void)user;
    if (SDL_AtomicSet(&tonePending, 0)) toneLeft = toneFrames;
    for (int i = 0; i < frames; ++i) {
        Sint16 v = 0;
        if (toneLeft > 0) {
            v = (Sint16)(((toneFrames - toneLeft) / 48) % 2 ? 6000 : -6000);
            --toneLeft;
        }
        out[2 * i] = out[2 * i + 1] = v;
    }
}

/* The pointer's square at a moment of its hop, in pixels for an output of w x h. */
static SDL_Rect square(int w, int h, int step)
{
    const double scale = w * rootH < h * rootW ? (double)w / rootW : (double)h / rootH;
    const int hop = (int)(3 * scale * (step % 38) / 38.0);
    SDL_Rect r = {(int)(w / 2 - 10 * scale), (int)(h / 2 - 15 * scale) - hop, (int)(20 * scale), (int)(30 * scale)};
    return r;
}

static void clearAll(SDL_Renderer* renderer)
{
    SDL_SetRenderDrawColor(renderer, 238, 234, 226, 255);
    SDL_RenderClear(renderer);
}

int main(int argc, char** argv)
{
    const char* animate = "";
    int audioFrames = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (strcmp(argv[i], "--animate") == 0) animate = argv[i + 1];
        if (strcmp(argv[i], "--audio") == 0) audioFrames = atoi(argv[i + 1]);
    }
    const int full = strcmp(animate, "full") == 0, dirty = strcmp(animate, "dirty") == 0;

    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("trivelo-minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 810, 606,
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : NULL;
    if (!renderer) return 1;
    clearAll(renderer);
    SDL_RenderPresent(renderer);

    if (audioFrames > 0) {
        SDL_AudioSpec want, have;
        SDL_zero(want);
        want.freq = 48000;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = (Uint16)audioFrames;
        want.callback = fill;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 1;
        SDL_AudioDeviceID device = SDL_OpenAudioDevice(NULL, 0, &want, &have, 0);
        if (device == 0) return 1;
        SDL_PauseAudioDevice(device, 0);
    }

    int w = 0, h = 0, step = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    Uint64 nextPresent = SDL_GetTicks64() + presentMillis, secondStart = SDL_GetTicks64();
    long long second = 0, presents = 0;
    long allocationsAt = trivelo_malloc_count();
    for (;;) {
        SDL_Event e;
        int got;
        if (full || dirty) {
            const Uint64 now = SDL_GetTicks64();
            got = SDL_WaitEventTimeout(&e, now >= nextPresent ? 0 : (int)(nextPresent - now));
        } else {
            got = SDL_WaitEvent(&e);
        }
        if (got) {
            if (e.type == SDL_QUIT) break;
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                SDL_AtomicSet(&tonePending, 1);
                fprintf(stderr, "probe press %lld\n", realtimeNanos());
            }
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                SDL_GetRendererOutputSize(renderer, &w, &h);
                clearAll(renderer);
                SDL_RenderPresent(renderer);
                fprintf(stderr, "probe size %d %d %lld\n", w, h, realtimeNanos());
            }
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) SDL_RenderPresent(renderer);
        }
        const Uint64 now = SDL_GetTicks64();
        if ((full || dirty) && now >= nextPresent) {
            const SDL_Rect before = square(w, h, step), after = square(w, h, ++step);
            if (full) {
                clearAll(renderer);
            } else {
                SDL_SetRenderDrawColor(renderer, 238, 234, 226, 255);
                SDL_RenderFillRect(renderer, &before);
            }
            SDL_SetRenderDrawColor(renderer, 47, 59, 82, 255);
            SDL_RenderFillRect(renderer, &after);
            if (full) {
                SDL_RenderPresent(renderer);
            } else {
                SDL_Rect both;
                SDL_UnionRect(&before, &after, &both);
                SDL_RenderFlush(renderer);
                SDL_UpdateWindowSurfaceRects(window, &both, 1);
            }
            ++presents;
            nextPresent += presentMillis;
            if (nextPresent < now) nextPresent = now + presentMillis;
        }
        if (now - secondStart >= 1000) {
            const long allocations = trivelo_malloc_count();
            fprintf(stderr, "probe second %lld ticks 0 irregular 0 presents %lld allocations %ld\n", second++, presents,
                allocations - allocationsAt);
            allocationsAt = allocations;
            presents = 0;
            secondStart += 1000;
        }
    }
    SDL_Quit();
    return 0;
}
