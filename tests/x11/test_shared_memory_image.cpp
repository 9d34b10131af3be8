// MIT-SHM images: as many rows as asked or as a byte budget holds, attached
// so the server fills them, their segment marked for removal from the start
// and gone once destroyed; none at all where the server offers no MIT-SHM.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <set>

#include "shm_segments.h"
#include "x11/shared_memory_image.h"
#include "xvfb_server.h"

namespace {

// Segments this process made since `before`, marked for removal or not.
int segments_made_since(const std::set<long>& before)
{
    int made = 0;
    for (const ShmSegment& s : shm_segments())
        made += s.creator == (int)getpid() && !before.count(s.id);
    return made;
}

// The mode of System V segment `id`, or -1 when there is no such segment.
long segment_mode(int id)
{
    for (const ShmSegment& s : shm_segments())
        if (s.id == id)
            return s.mode;
    return -1;
}

TEST(SharedMemoryImage, RowsWithinTheBudgetFilledByTheServerAndGoneOnceDestroyed)
{
    XvfbServer server(1000, 700, 24);
    ASSERT_TRUE(server.ok());
    Display* display = XOpenDisplay(server.display.c_str());
    ASSERT_NE(display, nullptr);
    const int screen = DefaultScreen(display);
    struct Case {
        const char* name;
        int width, height;
        size_t most_bytes;
        int rows;  // 4000-byte rows at 1000 pixels of 24 bits
    };
    const Case cases[] = {
        {"no budget: every row", 1000, 700, 0, 700},
        {"a budget of 1 MiB: 262 rows", 1000, 700, size_t{1} << 20, 262},
        {"fewer rows than the budget holds", 1000, 100, size_t{1} << 20, 100},
        {"a budget under one row: one row", 1000, 700, 100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::set<long> before = shm_segment_ids();
        XShmSegmentInfo segment;
        XImage* image = create_shared_memory_image(display, DefaultVisual(display, screen),
                                                   DefaultDepth(display, screen), c.width, c.height, c.most_bytes,
                                                   &segment);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->height, c.rows);
        const int id = segment.shmid;
        EXPECT_TRUE(segment_mode(id) & SHM_DEST_BIT) << "not marked for removal while in use";
        XFillRectangle(display, RootWindow(display, screen), DefaultGC(display, screen), 0, 0, 1000, 700);
        image->data[0] = 0x55;
        EXPECT_TRUE(XShmGetImage(display, RootWindow(display, screen), image, 0, 0, AllPlanes));
        EXPECT_NE(image->data[0], 0x55) << "the server did not write into the segment";
        destroy_shared_memory_image(display, image, &segment, false);
        EXPECT_EQ(segment_mode(id), -1);
        EXPECT_EQ(segments_made_since(before), 0);
    }
    XCloseDisplay(display);
}

TEST(SharedMemoryImage, NoneWhereTheServerOffersNoSharedMemory)
{
    XvfbServer server(320, 240, 24, false);
    ASSERT_TRUE(server.ok());
    Display* display = XOpenDisplay(server.display.c_str());
    ASSERT_NE(display, nullptr);
    const std::set<long> before = shm_segment_ids();
    XShmSegmentInfo segment;
    EXPECT_EQ(create_shared_memory_image(display, DefaultVisual(display, 0), DefaultDepth(display, 0), 320, 240, 0,
                                         &segment),
              nullptr);
    EXPECT_EQ(segments_made_since(before), 0);
    XCloseDisplay(display);
}

}  // namespace
