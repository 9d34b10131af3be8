// Runs' GPU targets on an X window: the context and surface, one target per
// run at its place, and one eglSwapBuffers for all of them.
#include "gpu/gpu_window.h"

#include <poll.h>
#include <sys/socket.h>

namespace {

// The server closed the connection (it went away): what is left to read
// ends there.
bool x_server_gone(Display* x)
{
    pollfd connection = {ConnectionNumber(x), POLLIN, 0};
    if (poll(&connection, 1, 0) <= 0)
        return false;
    if (connection.revents & (POLLHUP | POLLERR))
        return true;
    char byte;
    return recv(connection.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

// Mesa's drivers crash making a surface on a window that has just gone (a
// host may destroy its window at any moment): no other client runs while
// the window is looked for and the surface made.
bool attach_while_window_stays(Display* x, Window window, GpuContext* context, std::string* why)
{
    XGrabServer(x);
    XWindowAttributes attributes;
    bool attached = false;
    if (!XGetWindowAttributes(x, window, &attributes))
        *why = "the window has gone";
    else
        attached = attach_gpu_window(context, window, why);
    XUngrabServer(x);
    XFlush(x);
    return attached;
}

}  // namespace

GpuWindow* open_gpu_window(Display* x, Window window, bool hardware_only, std::string* why)
{
    if (hardware_only && no_hardware_device(why))
        return nullptr;
    GpuWindow* gpu = new GpuWindow{};
    gpu->x = x;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x, window, &attributes)) {
        *why = "the window cannot be read";
    } else if (open_gpu_context(x, XVisualIDFromVisual(attributes.visual), &gpu->context, why)) {
        if (hardware_only && gpu->context.software)
            *why = "software driver: " + gpu->context.software_reason;
        else if (attach_while_window_stays(x, window, &gpu->context, why))
            gpu->height = attributes.height;
        // A hardware driver shows each frame at the monitor's retrace, not
        // torn; the loop's own deadline keeps the pace, so a swap waits for
        // at most one retrace.
        if (gpu->context.surface != EGL_NO_SURFACE && !gpu->context.software)
            eglSwapInterval(gpu->context.display, 1);
    }
    if (gpu->context.surface != EGL_NO_SURFACE)
        return gpu;
    close_gpu_window(gpu);
    return nullptr;
}

bool draw_run_in_gpu_window(GpuWindow* gpu, PlasmaRun* run, int x, int y, bool whole, std::string* why)
{
    GpuRunTarget* target = new GpuRunTarget{};
    gpu->run_targets.push_back(target);
    if (!init_gpu_run_target(target, gpu->context.max_texture_size, why))
        return false;
    target->x = x;
    target->y = y;
    // A whole window's frame is its surface, whatever size it takes.
    target->surface_height = whole ? 0 : gpu->height;
    gpu->whole = whole;
    draw_run_on_gpu(target, run);
    *why = gpu_misfit_run(target, run);
    return why->empty();
}

void begin_gpu_window_frame(GpuWindow* gpu)
{
    if (gpu->whole)
        return;  // every pixel is the plasma's
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

bool present_gpu_window(GpuWindow* gpu)
{
    for (const GpuRunTarget* t : gpu->run_targets)
        if (!t->lost.empty()) {
            gpu->lost = t->lost;
            return false;
        }
    // Mesa's software driver never returns from a swap to a server that
    // has gone; the window loop finds it gone at its next read and ends.
    if (x_server_gone(gpu->x))
        return true;
    if (!eglSwapBuffers(gpu->context.display, gpu->context.surface) && eglGetError() == EGL_CONTEXT_LOST) {
        gpu->lost = "the GPU's context was lost";
        return false;
    }
    return true;
}

void close_gpu_window(GpuWindow* gpu)
{
    if (!gpu)
        return;
    for (GpuRunTarget* t : gpu->run_targets) {
        free_gpu_run_target(t);
        delete t;
    }
    close_gpu_context(&gpu->context);
    delete gpu;
}
