/* lv_screen_saver_suspender: holds XScreenSaverSuspend, as a video player
 * does, until a signal ends it. With a number of seconds, it first sets the
 * X server's own saver to that timeout, as a desktop may. Prints "suspended"
 * once the server has it. */
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "lv_screen_saver_suspender: no display\n");
        return 1;
    }
    if (argc > 1)
        XSetScreenSaver(display, atoi(argv[1]), 0, PreferBlanking, AllowExposures);
    XScreenSaverSuspend(display, True);
    XSync(display, False);
    printf("suspended\n");
    fflush(stdout);
    pause();
    return 0;
}
