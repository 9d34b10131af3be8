// A pixmap named in a window property is found only when the property has
// the form X clients publish (PIXMAP, format 32, one item) and the pixmap is
// still there; errors are trapped on any connection, and the error handler
// the process had stays in place.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "x11/pixmap_property.h"
#include "xvfb_server.h"

namespace {

// Counts the X errors that reach the process's own handler, which a working trap prevents.
int errors_outside_traps = 0;

// Replaces Xlib's default handler, which would print the error and exit the process.
int count_error(Display*, XErrorEvent*)
{
    errors_outside_traps++;
    return 0;
}

TEST(PixmapProperty, FoundOnlyInThePublishedFormAndWhileThere)
{
    XvfbServer server(320, 240, 24);
    ASSERT_TRUE(server.ok());
    // A connection of the test's own, as the screen read and GDK have.
    Display* display = XOpenDisplay(server.display.c_str());
    ASSERT_NE(display, nullptr);
    // The handler belongs to the process and not to this connection, so the old one is kept and
    // put back at the end.
    XErrorHandler before = XSetErrorHandler(count_error);
    const Window root = DefaultRootWindow(display);
    const Pixmap picture = XCreatePixmap(display, root, 40, 30, 24);
    const Pixmap freed = XCreatePixmap(display, root, 40, 30, 24);
    // The id stays in the variable but names nothing on the server any more, like a property that
    // outlived its pixmap.
    XFreePixmap(display, freed);
    const Window gone = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(display, gone);
    const Atom property = XInternAtom(display, "_LUMIVORTEX_TEST_PMAP", False);

    struct Case {
        const char* name;
        Atom type;
        int format;
        int items;
        Pixmap named;
        bool on_gone_window;
        // The name looked up. The loop always writes the same test property, so another name here
        // means one the window lacks.
        const char* property;
        bool found;
    };
    const Case cases[] = {
        {"a pixmap, published as clients do", XA_PIXMAP, 32, 1, picture, false, "_LUMIVORTEX_TEST_PMAP", true},
        {"a pixmap freed since", XA_PIXMAP, 32, 1, freed, false, "_LUMIVORTEX_TEST_PMAP", false},
        {"another type", XA_WINDOW, 32, 1, picture, false, "_LUMIVORTEX_TEST_PMAP", false},
        {"no item", XA_PIXMAP, 32, 0, picture, false, "_LUMIVORTEX_TEST_PMAP", false},
        {"format 16", XA_PIXMAP, 16, 1, picture, false, "_LUMIVORTEX_TEST_PMAP", false},
        {"no such property on the window", XA_PIXMAP, 32, 1, picture, false, "WM_NAME", false},
        {"an atom nobody interned", XA_PIXMAP, 32, 1, picture, false, "_LUMIVORTEX_NEVER_INTERNED", false},
        {"a window gone", XA_PIXMAP, 32, 1, picture, true, "_LUMIVORTEX_TEST_PMAP", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Window window = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
        // Xlib reads format 32 data as an array of long, even where long has 64 bits, and format
        // 16 data as shorts; hence two arrays.
        const unsigned long items[1] = {c.named};
        const unsigned short halves[1] = {(unsigned short)c.named};
        // With 0 items the property exists with its type and format but holds no value.
        XChangeProperty(display, window, property, c.type, c.format, PropModeReplace,
                        c.format == 32 ? (const unsigned char*)items : (const unsigned char*)halves, c.items);
        // Waits until the server has handled the setup, so errors from it arrive before the count
        // is reset and are not blamed on the lookup.
        XSync(display, False);
        errors_outside_traps = 0;

        NamedPixmap got = x_named_pixmap(display, c.on_gone_window ? gone : window, c.property);

        EXPECT_EQ(got.pixmap, c.found ? picture : 0);
        if (c.found) {
            EXPECT_EQ(got.root, root);
            EXPECT_EQ(got.width, 40u);
            EXPECT_EQ(got.height, 30u);
            EXPECT_EQ(got.depth, 24u);
        }
        EXPECT_EQ(errors_outside_traps, 0);
        // XSetErrorHandler returns the handler it replaces, so setting the same one again reveals
        // which was installed.
        EXPECT_EQ(XSetErrorHandler(count_error), count_error) << "the trap left another handler in place";
        XDestroyWindow(display, window);
    }
    XSetErrorHandler(before);
    XCloseDisplay(display);
}

}  // namespace
