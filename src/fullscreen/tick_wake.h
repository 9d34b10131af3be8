// The refresh-rate tick as a wake-up: Allegro's timer thread posts it, the
// thread that draws sleeps on it (an eventfd), and on the X connection too,
// so that a frame starts on a tick and input is seen as it comes.
#pragma once

// False when no eventfd can be made.
bool open_tick_wake();
// Only once nothing can post any more (the timer callbacks are removed).
void close_tick_wake();

// From any thread, also in signal context; nothing while closed.
void post_tick_wake();

// Sleeps until a tick is posted (or was since the last sleep), until the X
// server sends something or a signal arrives. Output still buffered for the
// server is sent first. Returns at once while closed.
void sleep_until_tick_or_input();

// Sleeps until a tick is posted after this call, or a signal arrives.
// False, without sleeping, while closed.
bool sleep_until_next_tick();

// Sleeps until the X server sends something, a signal arrives or
// `timeout_ms` pass.
void sleep_until_input(int timeout_ms);
