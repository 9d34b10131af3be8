// The GPU's target for a run in an X window: the frame's parameters taken
// from the run as draw_frame leaves it, the tables uploaded once per build.
#include "gpu/gpu_window.h"

#include <allegro.h>


namespace {

// The run's tables and image, where a build left them.
bool upload_run(GpuWindow* gpu, const PlasmaRun* run)
{
    const PlasmaState& plasma = run->plasma;
    const ColourSpaceImage& image = run->image_record;
    const int most = gpu->context.max_texture_size;
    if (2 * plasma.half_width > most || 2 * plasma.half_height > most || image.width > most || image.height > most)
        return false;
    upload_wave_tables(&gpu->shaders, plasma.distance_table, plasma.sine_table, plasma.half_width,
                       plasma.half_height);
    if (colour_space_image_valid(&image))
        upload_image_words(&gpu->shaders, image.pixels, image.width, image.height);
    return true;
}

// The frame as render_plasma would draw it into the run's draw target.
GpuFrame frame_of_run(const PlasmaRun* run)
{
    const Settings& s = run->settings;
    const PlasmaState& plasma = run->plasma;
    const ColourSpaceImage& image = run->image_record;
    const BITMAP* target = run->display.draw_target;
    const uint8_t intensity = get_current_intensity(&plasma);
    GpuFrame f{};
    f.width = target->w;
    f.height = target->h;
    f.sources = field_sources(&plasma, &s, !s.FullIntensityWrap && !run->colours.clut_active, intensity);
    f.image = colour_space_image_valid(&image);
    if (f.image) {
        const int32_t* flags = colour_space_flags(&s, s.UseColorSpace);
        // Where the processor draws nothing of the image, nothing shows.
        const bool covered = (image.width + 1) >> 1 <= plasma.half_width &&
                             (image.height + 1) >> 1 <= plasma.half_height;
        f.place = flags && covered ? centred_place(image.width, image.height, f.width, f.height) : FramePlace{};
        f.space = s.UseColorSpace;
        for (int i = 0; i < 3; i++)
            f.masks[i] = flags && flags[i] ? -1 : 0;
    } else {
        f.place = centred_place(2 * plasma.half_width, 2 * plasma.half_height, f.width, f.height);
        f.clut = run->colours.clut_active;
        f.colour_table = (const uint8_t*)run->colours.colour_table;
    }
    return f;
}

bool make_buffers(void* context, PlasmaRun* run, const TargetMode& mode, bool covered)
{
    ((GpuWindow*)context)->stale = true;
    return memory_target()->make_buffers(nullptr, run, mode, covered);
}

void render_frame(void* context, PlasmaRun* run)
{
    GpuWindow* gpu = (GpuWindow*)context;
    if (gpu->stale && upload_run(gpu, run))
        gpu->stale = false;
    if (!gpu->stale && run->display.draw_target) {
        draw_plasma_frame(&gpu->shaders, frame_of_run(run));
    } else {
        // Tables beyond the driver's textures: black rather than an old frame.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

void present_frame(void* context, PlasmaRun*)
{
    GpuWindow* gpu = (GpuWindow*)context;
    eglSwapBuffers(gpu->context.display, gpu->context.surface);
}

}  // namespace

std::string gpu_unsuited_run(const PlasmaRun* run)
{
    // The overlay is drawn by the processor into the frame in memory.
    if (run->settings.DisplayStats)
        return "the statistics overlay is drawn by the processor";
    BITMAP* target = run->display.draw_target;
    if (!target || bitmap_color_depth(target) != 32)
        return "the frame is not of 32 bits";
    return "";
}

GpuWindow* open_gpu_window(Display* x, Window window, bool hardware_only, std::string* why)
{
    GpuWindow* gpu = new GpuWindow{};
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x, window, &attributes)) {
        *why = "the window cannot be read";
    } else if (open_gpu_context(x, XVisualIDFromVisual(attributes.visual), &gpu->context, why)) {
        if (hardware_only && gpu->context.software)
            *why = "software driver: " + gpu->context.software_reason;
        else if (init_plasma_shaders(&gpu->shaders, why) && attach_gpu_window(&gpu->context, window, why))
            return gpu;
    }
    close_gpu_window(gpu);
    return nullptr;
}

void draw_run_on_gpu(GpuWindow* gpu, PlasmaRun* run)
{
    gpu->target = *memory_target();
    gpu->target.context = gpu;
    gpu->target.make_buffers = make_buffers;
    gpu->target.render_frame = render_frame;
    gpu->target.present_frame = present_frame;
    gpu->stale = true;
    run->target = &gpu->target;
}

void close_gpu_window(GpuWindow* gpu)
{
    if (!gpu)
        return;
    if (gpu->shaders.raw || gpu->shaders.image)
        free_plasma_shaders(&gpu->shaders);
    close_gpu_context(&gpu->context);
    delete gpu;
}
