/* trivelo-first-pixel: how long a program takes to put its first frame on the X screen,
 * seen from outside it, the same way for any program.
 *
 *   trivelo-first-pixel COMMAND ARGS...
 *
 * Notes the pixels of a small square in the middle of the screen, where a centred window
 * shows, once they have held still, starts COMMAND and watches the square until a pixel of it changes; then prints
 * "PID MILLISECONDS" (the program's pid, the milliseconds from just before it was
 * started) and exits, leaving the program running. A program's own timestamp of its first
 * present would leave out the time the X server takes to show it, and trust the program
 * to date itself the way the other program does. Exits 1 if nothing changes in 10 s. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { side = 16 };

static long long monotonicNanos(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

/* The square's pixels, one unsigned long each, into `to`; 0 if the grab failed. */
static int grab(Display* display, int x, int y, unsigned long* to)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, side, side, AllPlanes, ZPixmap);
    if (!image) return 0;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) to[j * side + i] = XGetPixel(image, i, j);
    XDestroyImage(image);
    return 1;
}

/* The square as it stands once it has held still for 100 ms (or after 3 s): the window
 * of a program measured just before may still be going from the screen, and its going
 * would be taken for the next program's first frame. 0 if a grab failed. */
static int settle(Display* display, int x, int y, unsigned long* square, unsigned long* scratch)
{
    const struct timespec pause = {0, 10000000};
    if (!grab(display, x, y, square)) return 0;
    const long long started = monotonicNanos();
    long long still = started;
    while (monotonicNanos() - still < 100000000LL && monotonicNanos() - started < 3000000000LL) {
        nanosleep(&pause, NULL);
        if (!grab(display, x, y, scratch)) return 0;
        if (memcmp(square, scratch, side * side * sizeof *square) != 0) {
            memcpy(square, scratch, side * side * sizeof *square);
            still = monotonicNanos();
        }
    }
    return 1;
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: trivelo-first-pixel COMMAND ARGS...\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "trivelo-first-pixel: no X display\n");
        return 2;
    }
    const int x = DisplayWidth(display, DefaultScreen(display)) / 2 - side / 2;
    const int y = DisplayHeight(display, DefaultScreen(display)) / 2 - side / 2;
    unsigned long before[side * side], now[side * side];
    if (!settle(display, x, y, before, now)) return 2;

    const long long started = monotonicNanos();
    const pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    /* A look every quarter millisecond: the resolution of the figure, at a small cost to
     * the X server, the same for every program measured. */
    const struct timespec pause = {0, 250000};
    while (monotonicNanos() - started < 10000000000LL) {
        if (grab(display, x, y, now) && memcmp(before, now, sizeof now) != 0) {
            printf("%d %.1f\n", (int)pid, (double)(monotonicNanos() - started) / 1e6);
            return 0;
        }
        nanosleep(&pause, NULL);
    }
    printf("%d -1\n", (int)pid);
    return 1;
}
