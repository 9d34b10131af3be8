// How a wait for the user's idleness ended, whichever watch kept it.
#pragma once

enum IdleWaitEnd {
    UserIdle,   // idle for the whole time (once per stretch of idleness)
    WaitWoken,  // the wake-up descriptor became readable (a termination signal)
    WatchLost,  // the compositor, the X server or the bus went away
};
