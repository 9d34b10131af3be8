#include "platform/window_pixels.h"

#include "platform/x_connection.h"

void put_window_pixels(HDC dc, int x, int y, int width, int height, const unsigned char* const* rows)
{
    if (!dc || !dc->display || x_connection_lost() || width <= 0 || height <= 0)
        return;
    if (!prepare_window_image(dc, width, height))
        return;
    // The server may still be reading the last picture out of shared memory.
    wait_for_window_image(dc);
    convert_rows(dc->image.format, rows, width, height, dc->image.image);
    put_window_image(dc, x, y, width, height);
}
