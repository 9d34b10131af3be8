// Opens GTK on the display once per process, for the dialogs. Only this
// folder and the Wayland overlay use GTK.
#pragma once

// False when no display can be opened.
bool start_gtk();
