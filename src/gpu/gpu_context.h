// An OpenGL ES 3.0 context through EGL (its functions through libepoxy) on an
// X window or on Wayland surfaces, and what tells a hardware driver from a
// software rasteriser.
#pragma once

#include <X11/Xlib.h>
#include <epoxy/egl.h>

#include <string>

struct wl_display;
struct wl_egl_window;

struct GpuContext {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLConfig config = nullptr;
    std::string renderer;  // GL_RENDERER
    bool software = false;
    std::string software_reason;
    int max_texture_size = 0;
};

// The display of connection `x` and a context for windows of `visual`, made
// current without a surface, so that the driver is known before anything
// touches the window. False with `error` set.
bool open_gpu_context(Display* x, VisualID visual, GpuContext* gpu, std::string* error);
// The context's surface on `window` (of the visual given above), made current.
bool attach_gpu_window(GpuContext* gpu, Window window, std::string* error);
// The display of Wayland connection `wayland` (GTK's) and a context for
// opaque windows of 8-bit channels, made current without a surface. Its
// surfaces are its callers' (attach_gpu_wayland_window), one per Wayland
// surface. False with `error` set.
bool open_gpu_context_wayland(wl_display* wayland, GpuContext* gpu, std::string* error);
// A surface of the context on `window`, made current; EGL_NO_SURFACE with
// `error` set. Swapping its buffers never waits for the compositor.
EGLSurface attach_gpu_wayland_window(GpuContext* gpu, wl_egl_window* window, std::string* error);
// Safe on a half-opened context.
void close_gpu_context(GpuContext* gpu);

// True where the EGL devices, the display's device or GL_RENDERER show a
// software rasteriser; `reason` says which.
bool is_software_driver(EGLDisplay display, const char* gl_renderer, std::string* reason);
// True where EGL and OpenGL ES do not load, or where EGL's devices show no
// hardware at all (none has a DRM node), with `reason` saying which: told
// before a display is opened, which costs tens of milliseconds of a start.
bool no_hardware_device(std::string* reason);
