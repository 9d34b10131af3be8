// The GPU's target for a run: the frame's parameters taken from the run as
// draw_frame leaves it, the tables uploaded once per build, the statistics
// overlay drawn by the processor into a small bitmap laid over the frame.
#include "gpu/gpu_run_target.h"

#include <allegro.h>
#include <algorithm>

#include "run/stats_overlay.h"

namespace {

// A 32-bit pixel no colour of the overlay can be: where no text is.
const uint32_t NO_TEXT = 0xFF000000u;

// The run's tables and image, where a build left them.
void upload_run(GpuRunTarget* gpu, const PlasmaRun* run)
{
    // Both tables are 2 * half_width by 2 * half_height bytes; upload_wave_tables takes the halves
    // and doubles them itself.
    const PlasmaState& plasma = run->plasma;
    const ColourSpaceImage& image = run->image_record;
    upload_wave_tables(&gpu->shaders, plasma.distance_table, plasma.sine_table, plasma.half_width,
                       plasma.half_height);
    // With no valid image the words texture keeps its old contents. frame_of_run makes the same
    // test and takes the raw path, so they are not read.
    if (colour_space_image_valid(&image))
        upload_image_words(&gpu->shaders, image.pixels, image.width, image.height);
}

// The frame as render_plasma would draw it into the run's draw target.
GpuFrame frame_of_run(const GpuRunTarget* gpu, const PlasmaRun* run)
{
    const Settings& s = run->settings;
    const PlasmaState& plasma = run->plasma;
    const ColourSpaceImage& image = run->image_record;
    const BITMAP* target = run->display.draw_target;
    const uint8_t intensity = get_current_intensity(&plasma);
    GpuFrame f{};
    f.width = target->w;
    f.height = target->h;
    f.x = gpu->x;
    f.y = gpu->y;
    // 0 stands for a surface exactly as high as the frame. A frame of 600 rows at y 0 then gets a
    // viewport that starts at 600 - 0 - 600 = 0.
    f.surface_height = gpu->surface_height ? gpu->surface_height : f.height;
    f.sources = field_sources(&plasma, &s, !s.FullIntensityWrap && !run->colours.clut_active, intensity);
    f.image = colour_space_image_valid(&image);
    if (f.image) {
        const int32_t* flags = colour_space_flags(&s, s.UseColorSpace);
        // Where the processor draws nothing of the image, nothing shows.
        const bool covered = (image.width + 1) >> 1 <= plasma.half_width &&
                             (image.height + 1) >> 1 <= plasma.half_height;
        // One field sample serves two pixels each way, so an image 641 wide needs (641 + 1) >> 1 =
        // 321 samples and is not covered when half_width is 320. The empty place then has no
        // columns or rows, and the shader paints the whole frame black.
        f.place = flags && covered ? centred_place(image.width, image.height, f.width, f.height) : FramePlace{};
        f.space = s.UseColorSpace;
        // A mask of -1 has every bit set, so the shader's AND keeps the sample; 0 turns it into 0
        // and adds nothing to that channel.
        for (int i = 0; i < 3; i++)
            f.masks[i] = flags && flags[i] ? -1 : 0;
    } else {
        // Each sample becomes a block of 2 x 2 pixels: a half_width of 160 fills 320 columns.
        f.place = centred_place(2 * plasma.half_width, 2 * plasma.half_height, f.width, f.height);
        f.clut = run->colours.clut_active;
        // Only the pointer is taken. draw_plasma_frame uploads the table on each frame that uses
        // it, so a changed table shows without the run being marked stale.
        f.colour_table = (const uint8_t*)run->colours.colour_table;
    }
    return f;
}

// The overlay's text as the processor draws it, over the frame drawn.
void draw_run_overlay(GpuRunTarget* gpu, const PlasmaRun* run, const GpuFrame& frame)
{
    // The bitmap becomes a texture, so its width is held to the driver's limit as well as to the
    // frame.
    const int width = std::min({frame.width, stats_overlay_width(run), gpu->max_texture_size});
    const int height = std::min(frame.height, stats_overlay_height());
    BITMAP*& text = gpu->overlay_text;
    // The bitmap is kept from frame to frame and remade only when its size changes, as when the
    // frame becomes narrower than the text.
    if (text && (text->w != width || text->h != height)) {
        destroy_bitmap(text);
        text = nullptr;
    }
    // Without a bitmap the plasma stays as drawn, without text, and the next frame tries again.
    if (!text && !(text = create_bitmap_ex(32, width, height)))
        return;
    // This has to come before the text: the shader discards pixels whose top byte is not 0, and
    // without the fill the last frame's text would remain.
    clear_to_color(text, (int)NO_TEXT);
    draw_stats_overlay_into(run, text);
    upload_overlay(&gpu->shaders, (const uint32_t* const*)text->line, width, height);
    const int shifts[3] = {_rgb_r_shift_32, _rgb_g_shift_32, _rgb_b_shift_32};
    draw_overlay(&gpu->shaders, frame, shifts);
}

// Nothing goes up here. The flag makes render_frame check and upload the new tables, while the
// memory target does the building.
bool make_buffers(void* context, PlasmaRun* run, const TargetMode& mode, bool covered)
{
    ((GpuRunTarget*)context)->stale = true;
    return memory_target()->make_buffers(nullptr, run, mode, covered);
}

// While the run is stale, its size is checked before anything is uploaded. A misfit leaves `stale`
// set, so each later call checks again and draws nothing until a build fits.
void render_frame(void* context, PlasmaRun* run)
{
    GpuRunTarget* gpu = (GpuRunTarget*)context;
    // frame_of_run reads the frame's size from the draw target, so without one there is nothing to
    // go by.
    if (!run->display.draw_target)
        return;
    if (gpu->stale) {
        gpu->lost = gpu_misfit_run(gpu, run);
        if (!gpu->lost.empty())
            return;
        upload_run(gpu, run);
        gpu->stale = false;
    }
    const GpuFrame frame = frame_of_run(gpu, run);
    draw_plasma_frame(&gpu->shaders, frame);
    if (run->settings.DisplayStats)
        draw_run_overlay(gpu, run, frame);
    // The uploads above do not read their errors, so this one call also catches a table or image
    // that found no memory.
    if (glGetError() == GL_OUT_OF_MEMORY)
        gpu->lost = "the GPU is out of memory";
}

// A run already lost is not presented, which keeps its first reason. With a null `present` the
// frame is left for the owner to show.
void present_frame(void* context, PlasmaRun*)
{
    GpuRunTarget* gpu = (GpuRunTarget*)context;
    if (gpu->lost.empty() && gpu->present && !gpu->present(gpu->present_context))
        gpu->lost = "the GPU's context was lost";
}

}  // namespace

std::string gpu_unsuited_run(const PlasmaRun* run)
{
    BITMAP* target = run->display.draw_target;
    if (!target || bitmap_color_depth(target) != 32)
        return "the frame is not of 32 bits";
    return "";
}

std::string gpu_misfit_run(const GpuRunTarget* gpu, const PlasmaRun* run)
{
    const PlasmaState& plasma = run->plasma;
    const ColourSpaceImage& image = run->image_record;
    const int most = gpu->max_texture_size;
    // The limit itself still fits: with textures of at most 2048, a half_width of 1024 passes and
    // 1025 (2050 texels) does not.
    if (2 * plasma.half_width > most || 2 * plasma.half_height > most)
        return "the plasma's tables are larger than the GPU's textures";
    if (colour_space_image_valid(&image) && (image.width > most || image.height > most))
        return "the image is larger than the GPU's textures";
    return "";
}

// On failure some shaders may already exist; free_gpu_run_target releases them.
bool init_gpu_run_target(GpuRunTarget* gpu, int max_texture_size, std::string* error)
{
    gpu->max_texture_size = max_texture_size;
    gpu->stale = true;
    return init_plasma_shaders(&gpu->shaders, error);
}

// The memory target is copied and three of its functions replaced, so whatever else it holds stays
// as it was. The run then points into `gpu`, which must stay alive until the run ends or
// draw_run_in_memory moves it away.
void draw_run_on_gpu(GpuRunTarget* gpu, PlasmaRun* run)
{
    gpu->target = *memory_target();
    gpu->target.context = gpu;
    gpu->target.make_buffers = make_buffers;
    gpu->target.render_frame = render_frame;
    gpu->target.present_frame = present_frame;
    // The textures may still hold another run's tables, and `lost` another run's failure.
    gpu->stale = true;
    gpu->lost.clear();
    run->target = &gpu->target;
}

void draw_run_in_memory(PlasmaRun* run)
{
    run->target = memory_target();
}

void free_gpu_run_target(GpuRunTarget* gpu)
{
    // `raw` is the first program linked. At 0 nothing else was made either, so no GL call is
    // needed.
    if (gpu->shaders.raw)
        free_plasma_shaders(&gpu->shaders);
    if (gpu->overlay_text)
        destroy_bitmap(gpu->overlay_text);
    // With the pointer cleared and the shaders reset, a second call finds nothing to free.
    gpu->overlay_text = nullptr;
}
