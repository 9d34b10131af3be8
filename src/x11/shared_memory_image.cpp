// MIT-SHM images: the segment made, marked for removal and attached, and let go again.
#include "x11/shared_memory_image.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>

#include "x11/x_connection.h"

XImage* create_shared_memory_image(Display* display, Visual* visual, int depth, int width, int height,
                                   size_t most_bytes, XShmSegmentInfo* segment)
{
    *segment = XShmSegmentInfo{};
    if (!XShmQueryExtension(display))
        return nullptr;
    XImage* image = XShmCreateImage(display, visual, (unsigned)depth, ZPixmap, nullptr, segment, (unsigned)width,
                                    (unsigned)height);
    if (!image)
        return nullptr;
    const size_t row = (size_t)image->bytes_per_line;
    if (most_bytes > 0)
        image->height = (int)std::max<size_t>(1, std::min<size_t>((size_t)height, most_bytes / std::max<size_t>(row, 1)));
    segment->shmid = shmget(IPC_PRIVATE, row * (size_t)image->height, IPC_CREAT | 0600);
    void* memory = segment->shmid < 0 ? reinterpret_cast<void*>(-1) : shmat(segment->shmid, nullptr, 0);
    // Marked for removal before anything else: it goes when both sides have
    // let go, however this process ends. Linux still lets the server attach
    // a marked segment by its id.
    if (segment->shmid >= 0)
        shmctl(segment->shmid, IPC_RMID, nullptr);
    bool attached = false;
    if (memory != reinterpret_cast<void*>(-1)) {
        segment->shmaddr = image->data = static_cast<char*>(memory);
        segment->readOnly = False;
        // A server on another machine refuses the segment; that is an error
        // to note, not to die of.
        x_trap_errors_begin(display);
        Status ok = XShmAttach(display, segment);
        attached = x_trap_errors_end(display) == 0 && ok;
        if (!attached)
            shmdt(memory);
    }
    if (!attached) {
        image->data = nullptr;
        XDestroyImage(image);
        *segment = XShmSegmentInfo{};
        return nullptr;
    }
    return image;
}

void destroy_shared_memory_image(Display* display, XImage* image, XShmSegmentInfo* segment, bool connection_lost)
{
    if (!connection_lost) {
        XShmDetach(display, segment);
        XSync(display, False);
    }
    shmdt(segment->shmaddr);
    image->data = nullptr;
    XDestroyImage(image);
    *segment = XShmSegmentInfo{};
}
