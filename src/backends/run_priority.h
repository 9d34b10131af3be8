// The full-screen run's scheduling priority: idle while it runs when the
// settings ask, as before afterwards.
#pragma once

void lower_priority();
void restore_priority();
