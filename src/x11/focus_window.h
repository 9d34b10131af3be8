// The X window that has the input focus, for roles that want a parent.
#pragma once

// 0 when there is no display or no focus window.
unsigned long x_focus_window();
