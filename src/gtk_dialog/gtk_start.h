// GTK started once for the dialog's windows.
#pragma once

// False when there is no display to open.
bool start_gtk();
