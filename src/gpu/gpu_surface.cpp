// A Wayland surface's GPU target: the wl_egl_window and EGL surface in the
// run's shared context, made current before each frame, and a present that
// reports a failed swap, after which the surface shows nothing of ours.
#include "gpu/gpu_surface.h"

#include <wayland-egl.h>

#include <cstdio>

namespace {

bool swap_buffers(void* context)
{
    GpuSurface* gpu = (GpuSurface*)context;
    if (eglSwapBuffers(gpu->context->display, gpu->egl_surface))
        return true;
    // Any failure, not only a lost context: no commit went out, so the
    // frame callback asked for would never come.
    char text[64];
    snprintf(text, sizeof text, "eglSwapBuffers failed (EGL error 0x%04X)", (unsigned)eglGetError());
    gpu->swap_failure = text;
    return false;
}

}  // namespace

GpuSurface* open_gpu_surface(GpuContext* context, wl_surface* surface, int width, int height, PlasmaRun* run,
                             std::string* why)
{
    GpuSurface* gpu = new GpuSurface{};
    gpu->context = context;
    gpu->surface = surface;
    gpu->width = width;
    gpu->height = height;
    gpu->window = wl_egl_window_create(surface, width, height);
    if (!gpu->window) {
        *why = "no wl_egl_window on the surface";
    } else {
        gpu->egl_surface = attach_gpu_wayland_window(context, gpu->window, why);
        if (gpu->egl_surface != EGL_NO_SURFACE && init_gpu_run_target(&gpu->target, context->max_texture_size, why)) {
            gpu->target.present = swap_buffers;
            gpu->target.present_context = gpu;
            *why = gpu_unsuited_run(run);
            if (why->empty())
                *why = gpu_misfit_run(&gpu->target, run);
            if (why->empty()) {
                draw_run_on_gpu(&gpu->target, run);
                return gpu;
            }
        }
    }
    close_gpu_surface(gpu);
    return nullptr;
}

bool begin_gpu_surface_frame(GpuSurface* gpu, int width, int height, std::string* why)
{
    if (!eglMakeCurrent(gpu->context->display, gpu->egl_surface, gpu->egl_surface, gpu->context->context)) {
        *why = "the Wayland surface cannot be drawn on";
        return false;
    }
    if (width != gpu->width || height != gpu->height) {
        wl_egl_window_resize(gpu->window, width, height, 0, 0);
        gpu->width = width;
        gpu->height = height;
    }
    return true;
}

std::string gpu_surface_lost(const GpuSurface* gpu)
{
    return gpu->swap_failure.empty() ? gpu->target.lost : gpu->swap_failure;
}

void close_gpu_surface(GpuSurface* gpu)
{
    if (!gpu)
        return;
    const GpuContext& g = *gpu->context;
    // The shaders go in the context, current without the surface.
    eglMakeCurrent(g.display, EGL_NO_SURFACE, EGL_NO_SURFACE, g.context);
    free_gpu_run_target(&gpu->target);
    if (gpu->egl_surface != EGL_NO_SURFACE)
        eglDestroySurface(g.display, gpu->egl_surface);
    if (gpu->window)
        wl_egl_window_destroy(gpu->window);
    delete gpu;
}
