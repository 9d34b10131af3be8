// Opens GTK on the display once per process. Only this folder uses GTK.
#pragma once

// False when no display can be opened.
bool start_gtk();
