// EGL on X11: the platform display, a config of the window's visual, an ES 3.0
// context; the devices and the renderer's name read for the driver's kind.
#include "gpu/gpu_context.h"

#include <epoxy/gl.h>

#include <cstring>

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

bool any_device_has_drm_node()
{
    EGLDeviceEXT devices[16];
    EGLint count = 0;
    if (!eglQueryDevicesEXT(16, devices, &count))
        return false;
    for (EGLint i = 0; i < count; i++)
        if (!drm_node(devices[i]).empty())
            return true;
    return false;
}

// Mesa's software rasterisers, and others'.
const char* const SOFTWARE_RENDERERS[] = {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SwiftShader",
                                          "lavapipe"};

}  // namespace

bool is_software_driver(EGLDisplay display, const char* gl_renderer, std::string* reason)
{
    const char* client = client_extensions();
    if (has_word(client, "EGL_EXT_device_enumeration") && !any_device_has_drm_node()) {
        *reason = "no EGL device has a DRM node";
        return true;
    }
    if (has_word(client, "EGL_EXT_device_query")) {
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
    const char* client = client_extensions();
    if (!has_word(client, "EGL_EXT_platform_x11") && !has_word(client, "EGL_KHR_platform_x11")) {
        *error = "EGL has no X11 platform";
        return false;
    }
    g.display = eglGetPlatformDisplayEXT(EGL_PLATFORM_X11_KHR, x, nullptr);
    EGLint major = 0, minor = 0;
    if (g.display == EGL_NO_DISPLAY || !eglInitialize(g.display, &major, &minor)) {
        g.display = EGL_NO_DISPLAY;
        *error = "no EGL display on the X server";
        return false;
    }
    if (!has_word(eglQueryString(g.display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
        *error = "EGL has no surfaceless contexts";
        return false;
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    // No multisampling: every pixel is its fragment's value.
    const EGLint attribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_WINDOW_BIT,
                              EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_SAMPLES, 0, EGL_NONE};
    EGLConfig configs[64];
    EGLint count = 0;
    if (!eglChooseConfig(g.display, attribs, configs, 64, &count))
        count = 0;
    // The window's own visual, with channels of 8 bits exactly: a wider
    // channel would hold another value than the processor's byte.
    for (int i = 0; i < count && !g.config; i++) {
        EGLint id = 0, red = 0, green = 0, blue = 0;
        eglGetConfigAttrib(g.display, configs[i], EGL_NATIVE_VISUAL_ID, &id);
        eglGetConfigAttrib(g.display, configs[i], EGL_RED_SIZE, &red);
        eglGetConfigAttrib(g.display, configs[i], EGL_GREEN_SIZE, &green);
        eglGetConfigAttrib(g.display, configs[i], EGL_BLUE_SIZE, &blue);
        if ((VisualID)id == visual && red == 8 && green == 8 && blue == 8)
            g.config = configs[i];
    }
    if (!g.config) {
        *error = "no EGL config for the window's visual";
        return false;
    }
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
