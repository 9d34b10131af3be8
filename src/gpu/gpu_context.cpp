// EGL on X11 or on Wayland: the platform display, a config of the window's
// visual (on Wayland an opaque one), an ES 3.0 context; the devices and the
// renderer's name read for the driver's kind.
#include "gpu/gpu_context.h"

#include <epoxy/gl.h>

#include <cstring>
#include <dlfcn.h>
#include <vector>

// libepoxy 1.5.10 predates EGL_EXT_device_drm_render_node.
#ifndef EGL_DRM_RENDER_NODE_FILE_EXT
#define EGL_DRM_RENDER_NODE_FILE_EXT 0x3377
#endif

namespace {

bool has_word(const char* list, const char* word)
{
    if (!list)
        return false;
    const size_t n = strlen(word);
    for (const char* p = list; (p = strstr(p, word)) != nullptr; p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0'))
            return true;
    return false;
}

const char* client_extensions()
{
    return eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
}

// A device's DRM node, render node first; empty for none (a software device).
std::string drm_node(EGLDeviceEXT device)
{
    const char* ext = eglQueryDeviceStringEXT(device, EGL_EXTENSIONS);
    const char* node = nullptr;
    if (has_word(ext, "EGL_EXT_device_drm_render_node"))
        node = eglQueryDeviceStringEXT(device, EGL_DRM_RENDER_NODE_FILE_EXT);
    if (!node && has_word(ext, "EGL_EXT_device_drm"))
        node = eglQueryDeviceStringEXT(device, EGL_DRM_DEVICE_FILE_EXT);
    return node ? node : "";
}

// EGL lists its devices, and none has a DRM node: no hardware at all.
bool no_drm_device()
{
    if (!has_word(client_extensions(), "EGL_EXT_device_enumeration"))
        return false;
    EGLDeviceEXT devices[16];
    EGLint count = 0;
    if (!eglQueryDevicesEXT(16, devices, &count))
        return true;
    for (EGLint i = 0; i < count; i++)
        if (!drm_node(devices[i]).empty())
            return false;
    return true;
}

// Wayland's XRGB8888, as EGL names a config's visual there.
const EGLint WAYLAND_XRGB8888 = 0x34325258;

// An ES 3.0 context of the chosen config, current without a surface; what
// it runs on read for the driver's kind.
bool make_context(GpuContext* gpu, std::string* error)
{
    GpuContext& g = *gpu;
    const EGLint context_attribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    g.context = eglCreateContext(g.display, g.config, EGL_NO_CONTEXT, context_attribs);
    if (g.context == EGL_NO_CONTEXT || !eglMakeCurrent(g.display, EGL_NO_SURFACE, EGL_NO_SURFACE, g.context)) {
        *error = "no OpenGL ES 3.0 context";
        return false;
    }
    const char* renderer = (const char*)glGetString(GL_RENDERER);
    g.renderer = renderer ? renderer : "";
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &g.max_texture_size);
    g.software = is_software_driver(g.display, renderer, &g.software_reason);
    return true;
}

// libepoxy loads EGL and OpenGL ES on their first call, and ends the
// process where it cannot: whether they load is asked first. They stay
// loaded for libepoxy to find.
bool gpu_libraries_load(std::string* why)
{
    for (const char* library : {"libEGL.so.1", "libGLESv2.so.2"})
        if (!dlopen(library, RTLD_NOW | RTLD_GLOBAL)) {
            *why = std::string("no ") + library + " that loads";
            return false;
        }
    return true;
}

// The platform's display, initialised, and its configs for ES 3.0 windows
// with colour channels of 8 bits exactly (a wider channel would hold another
// value than the processor's byte) and no multisampling (every pixel is its
// fragment's value). False with `error` set.
bool open_platform_display(EGLenum platform, void* native, const char* platform_name, const char* server,
                           GpuContext* gpu, std::vector<EGLConfig>* configs, std::string* error)
{
    GpuContext& g = *gpu;
    if (!gpu_libraries_load(error))
        return false;
    const char* client = client_extensions();
    const std::string name = platform_name;
    if (!has_word(client, ("EGL_EXT_platform_" + name).c_str()) &&
        !has_word(client, ("EGL_KHR_platform_" + name).c_str())) {
        *error = std::string("EGL has no ") + (name == "x11" ? "X11" : "Wayland") + " platform";
        return false;
    }
    g.display = eglGetPlatformDisplayEXT(platform, native, nullptr);
    EGLint major = 0, minor = 0;
    if (g.display == EGL_NO_DISPLAY || !eglInitialize(g.display, &major, &minor)) {
        g.display = EGL_NO_DISPLAY;
        *error = std::string("no EGL display on the ") + server;
        return false;
    }
    if (!has_word(eglQueryString(g.display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
        *error = "EGL has no surfaceless contexts";
        return false;
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint attribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_WINDOW_BIT,
                              EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_SAMPLES, 0, EGL_NONE};
    EGLint count = 0;
    if (!eglChooseConfig(g.display, attribs, nullptr, 0, &count) || count <= 0)
        count = 0;
    std::vector<EGLConfig> all((size_t)count);
    if (count && !eglChooseConfig(g.display, attribs, all.data(), count, &count))
        count = 0;
    for (EGLint i = 0; i < count; i++) {
        EGLint red = 0, green = 0, blue = 0;
        eglGetConfigAttrib(g.display, all[i], EGL_RED_SIZE, &red);
        eglGetConfigAttrib(g.display, all[i], EGL_GREEN_SIZE, &green);
        eglGetConfigAttrib(g.display, all[i], EGL_BLUE_SIZE, &blue);
        if (red == 8 && green == 8 && blue == 8)
            configs->push_back(all[i]);
    }
    return true;
}

// Mesa's software rasterisers, and others'.
const char* const SOFTWARE_RENDERERS[] = {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SwiftShader",
                                          "lavapipe"};

}  // namespace

bool no_hardware_device(std::string* reason)
{
    if (!gpu_libraries_load(reason))
        return true;
    if (no_drm_device()) {
        *reason = "software driver: no EGL device has a DRM node";
        return true;
    }
    return false;
}

bool is_software_driver(EGLDisplay display, const char* gl_renderer, std::string* reason)
{
    if (no_drm_device()) {
        *reason = "no EGL device has a DRM node";
        return true;
    }
    if (has_word(client_extensions(), "EGL_EXT_device_query")) {
        EGLAttrib attrib = 0;
        if (eglQueryDisplayAttribEXT(display, EGL_DEVICE_EXT, &attrib) && attrib) {
            EGLDeviceEXT device = (EGLDeviceEXT)attrib;
            if (has_word(eglQueryDeviceStringEXT(device, EGL_EXTENSIONS), "EGL_MESA_device_software")) {
                *reason = "the display's EGL device is Mesa's software device";
                return true;
            }
            if (drm_node(device).empty()) {
                *reason = "the display's EGL device has no DRM node";
                return true;
            }
        }
    }
    for (const char* name : SOFTWARE_RENDERERS)
        if (gl_renderer && strstr(gl_renderer, name)) {
            *reason = std::string("GL_RENDERER names ") + name;
            return true;
        }
    return false;
}

bool open_gpu_context(Display* x, VisualID visual, GpuContext* gpu, std::string* error)
{
    GpuContext& g = *gpu;
    std::vector<EGLConfig> configs;
    if (!open_platform_display(EGL_PLATFORM_X11_KHR, x, "x11", "X server", gpu, &configs, error))
        return false;
    // The window's own visual.
    for (size_t i = 0; i < configs.size() && !g.config; i++) {
        EGLint id = 0;
        eglGetConfigAttrib(g.display, configs[i], EGL_NATIVE_VISUAL_ID, &id);
        if ((VisualID)id == visual)
            g.config = configs[i];
    }
    if (!g.config) {
        *error = "no EGL config for the window's visual";
        return false;
    }
    return make_context(gpu, error);
}

bool attach_gpu_window(GpuContext* gpu, Window window, std::string* error)
{
    GpuContext& g = *gpu;
    EGLNativeWindowType native = window;
    g.surface = eglCreatePlatformWindowSurfaceEXT(g.display, g.config, &native, nullptr);
    if (g.surface == EGL_NO_SURFACE || !eglMakeCurrent(g.display, g.surface, g.surface, g.context)) {
        *error = "no EGL surface on the window";
        return false;
    }
    // The window loop keeps its own frame deadline.
    eglSwapInterval(g.display, 0);
    return true;
}

bool open_gpu_context_wayland(wl_display* wayland, GpuContext* gpu, std::string* error)
{
    GpuContext& g = *gpu;
    std::vector<EGLConfig> configs;
    if (!open_platform_display(EGL_PLATFORM_WAYLAND_KHR, wayland, "wayland", "Wayland compositor", gpu, &configs,
                               error))
        return false;
    // No alpha: the compositor would blend a buffer with alpha over what
    // lies below. XRGB8888 where offered.
    for (EGLConfig config : configs) {
        EGLint visual = 0, alpha = -1;
        eglGetConfigAttrib(g.display, config, EGL_NATIVE_VISUAL_ID, &visual);
        eglGetConfigAttrib(g.display, config, EGL_ALPHA_SIZE, &alpha);
        if (alpha != 0)
            continue;
        if (!g.config || visual == WAYLAND_XRGB8888)
            g.config = config;
        if (visual == WAYLAND_XRGB8888)
            break;
    }
    if (!g.config) {
        *error = "no EGL config of 8-bit channels without alpha";
        return false;
    }
    return make_context(gpu, error);
}

EGLSurface attach_gpu_wayland_window(GpuContext* gpu, wl_egl_window* window, std::string* error)
{
    GpuContext& g = *gpu;
    EGLSurface surface = eglCreatePlatformWindowSurfaceEXT(g.display, g.config, window, nullptr);
    if (surface == EGL_NO_SURFACE || !eglMakeCurrent(g.display, surface, surface, g.context)) {
        if (surface != EGL_NO_SURFACE)
            eglDestroySurface(g.display, surface);
        *error = "no EGL surface on the Wayland surface";
        return EGL_NO_SURFACE;
    }
    // The overlay paces the frames by its own frame callbacks.
    eglSwapInterval(g.display, 0);
    return surface;
}

void close_gpu_context(GpuContext* gpu)
{
    GpuContext& g = *gpu;
    if (g.display == EGL_NO_DISPLAY)
        return;
    eglMakeCurrent(g.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (g.context != EGL_NO_CONTEXT)
        eglDestroyContext(g.display, g.context);
    if (g.surface != EGL_NO_SURFACE)
        eglDestroySurface(g.display, g.surface);
    eglTerminate(g.display);
    g = GpuContext();
}
