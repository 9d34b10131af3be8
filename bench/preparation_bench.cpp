// Time of the preparation stages before a run's first frame, at full HD and
// 4K: the wave tables, the colour-space image with its planes (from a 32-bpp
// bitmap), the image's fit and its change of pixel layout. Each stage in its
// one-pixel-at-a-time form (as it was), in its present form on one thread,
// and with its rows spread over two threads, beside a memset of a 32-bpp
// frame of the same size. The processor time of all threads (what a shared
// machine does not inflate) and the wall time, each the best of several runs.
// The image stages write fresh memory, as at a run's start; the wave tables
// are filled into tables made once, so their figures are the computing alone.
// Run by hand: build/bench/lumivortex_preparation_bench [WIDTHxHEIGHT ...]
#include <allegro.h>
#include <malloc.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "colour/colour_space_image.h"
#include "colour/colour_space_rows.h"
#include "colour/image_builders.h"
#include "colour/row_work.h"
#include "image/image_source.h"
#include "plasma/plasma_state.h"
#include "plasma/wave_numbers.h"
#include "plasma/wave_tables.h"
#include "settings/settings.h"

namespace {

double clock_ms(clockid_t clock)
{
    timespec t;
    clock_gettime(clock, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

struct Times {
    double cpu, wall;
};

// Best of `runs` after one to warm up, in milliseconds.
Times time_ms(const std::function<void()>& work, int runs = 5)
{
    work();
    Times best{1e30, 1e30};
    for (int i = 0; i < runs; i++) {
        const double cpu = clock_ms(CLOCK_PROCESS_CPUTIME_ID), wall = clock_ms(CLOCK_MONOTONIC);
        work();
        best.cpu = std::min(best.cpu, clock_ms(CLOCK_PROCESS_CPUTIME_ID) - cpu);
        best.wall = std::min(best.wall, clock_ms(CLOCK_MONOTONIC) - wall);
    }
    return best;
}

// Half the rows on a second thread, started for each call.
void two_threads(void*, int rows, void (*work)(void* arg, int begin, int end), void* arg)
{
    const int half = rows / 2;
    std::thread other([&] { work(arg, 0, half); });
    work(arg, half, rows);
    other.join();
}
const RowWork TWO_THREADS{nullptr, two_threads};

bool never(void*)
{
    return false;
}

void report(const char* stage, const char* form, int w, int h, Times t, Times base)
{
    std::printf("%-28s %-22s %4dx%-4d %9.2f %9.2f %8.1f\n", stage, form, w, h, t.cpu, t.wall, t.cpu / base.cpu);
}

// The image as it was built: one conversion call per pixel, then the planes one word at a time.
void build_one_pixel_at_a_time(ColourSpaceImage* image, const Settings* s, BITMAP* bitmap)
{
    allocate_colour_space_image(image, bitmap->w, bitmap->h);
    for (int y = 0; y < bitmap->h; y++)
        rgb_row_to_words_reference((const uint32_t*)bitmap->line[y], (size_t)bitmap->w, s->UseColorSpace,
                                   image->pixels + (size_t)y * bitmap->w);
    if (allocate_image_planes(image, s, s->UseColorSpace))
        split_words_reference(image->pixels, (size_t)bitmap->w * bitmap->h, s->UseColorSpace, image->hue_parts,
                              image->channels12);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::pair<int, int>> sizes;
    for (int i = 1; i < argc; i++) {
        int w = 0, h = 0;
        if (sscanf(argv[i], "%dx%d", &w, &h) == 2 && w > 0 && h > 0)
            sizes.push_back({w, h});
        else {
            std::fprintf(stderr, "usage: %s [WIDTHxHEIGHT ...]\n", argv[0]);
            return 2;
        }
    }
    if (sizes.empty())
        sizes = {{1920, 1080}, {3840, 2160}};
    // Every large block fresh from the kernel, as in a starting run: without
    // this, glibc keeps some freed blocks for the next call and not others,
    // and the stages would differ by whether their memory was faulted in before.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return 1;
    _rgb_r_shift_32 = 16;
    _rgb_g_shift_32 = 8;
    _rgb_b_shift_32 = 0;
    Settings settings;
    assign_settings(&settings, &default_settings);
    const CancelTest no_cancel{never, nullptr};

    std::printf("Best of 5 (one-pixel forms: of 2): processor ms of all threads, wall ms, and the processor\n"
                "time against a memset of a 32-bpp frame of the size.\n");
    std::printf("%-28s %-22s %-9s %9s %9s %8s\n", "stage", "form", "size", "cpu ms", "wall ms", "x memset");
    for (const auto& size : sizes) {
        const int w = size.first, h = size.second;
        const size_t pixels = (size_t)w * h;
        std::vector<uint32_t> frame(pixels);
        int value = 0;
        const Times base = time_ms([&] { memset(frame.data(), ++value, pixels * 4); });
        std::printf("%-28s %-22s %4dx%-4d %9.2f %9.2f\n", "memset", "", w, h, base.cpu, base.wall);

        // The wave tables of the default settings.
        const int hw = (w + 1) >> 1, hh = (h + 1) >> 1;
        const float scale = wave_table_scale(hh, settings.GlobalPlasmaSeedMultiplier);
        const float k1 = wave_number(scale, settings.PlasmaSeed1), k2 = wave_number(scale, settings.PlasmaSeed2);
        std::vector<uint8_t> distance(4 * (size_t)hw * hh), sine(distance.size());
        report("wave tables", "every sample", w, h,
               time_ms([&] { fill_wave_tables_reference(distance.data(), sine.data(), hw, hh, k1, k2); }, 2), base);
        report("wave tables", "symmetric, 1 thread", w, h,
               time_ms([&] { fill_wave_tables(distance.data(), sine.data(), hw, hh, k1, k2); }), base);
        report("wave tables", "symmetric, 2 threads", w, h,
               time_ms([&] { fill_wave_tables(distance.data(), sine.data(), hw, hh, k1, k2, &TWO_THREADS); }),
               base);

        // A photograph-like bitmap: smooth gradients with noise.
        BITMAP* bitmap = create_bitmap_ex(32, w, h);
        std::mt19937 random(7);
        for (int y = 0; y < h; y++) {
            uint32_t* line = (uint32_t*)bitmap->line[y];
            for (int x = 0; x < w; x++) {
                const int n = (int)(random() & 15);
                line[x] = (uint32_t)((x * 255 / w + n) & 255) << 16 | (uint32_t)((y * 255 / h + n) & 255) << 8 |
                          (uint32_t)(((x + y) * 127 / (w + h) + n) & 255);
            }
        }
        // The conversion alone, into memory written before: what is left
        // once the page faults of fresh memory are not counted.
        std::vector<uint32_t> words(pixels);
        std::vector<uint16_t> parts(pixels), channels(pixels);
        const char* rows_only[] = {"", "", "HSV words, rows only", "HLS words + planes, rows only"};
        for (int space : {ColourSpaceHLS, ColourSpaceHSV}) {
            const bool planes = space == ColourSpaceHLS;
            report(rows_only[space], "one pixel at a time", w, h, time_ms([&] {
                       for (int y = 0; y < h; y++)
                           rgb_row_to_words_reference((const uint32_t*)bitmap->line[y], (size_t)w, space,
                                                      words.data() + (size_t)y * w);
                       if (planes)
                           split_words_reference(words.data(), pixels, space, parts.data(), channels.data());
                   }, 2),
                   base);
            report(rows_only[space], "vectors, 1 thread", w, h, time_ms([&] {
                       for (int y = 0; y < h; y++)
                           rgb_row_to_words((const uint32_t*)bitmap->line[y], (size_t)w, space,
                                            words.data() + (size_t)y * w);
                       if (planes)
                           split_words(words.data(), pixels, space, parts.data(), channels.data());
                   }),
                   base);
        }
        ColourSpaceImage image;
        init_colour_space_image(&image);
        const char* names[] = {"", "colour-space image RGB", "image HSV", "image HLS + planes, defaults"};
        for (int space : {ColourSpaceHLS, ColourSpaceHSV}) {
            settings.UseColorSpace = space;
            report(names[space], "one pixel at a time", w, h,
                   time_ms([&] { build_one_pixel_at_a_time(&image, &settings, bitmap); }, 2), base);
            report(names[space], "vectors, 1 thread", w, h,
                   time_ms([&] { build_colour_space_image(&image, &settings, bitmap, nullptr, no_cancel); }), base);
            report(names[space], "vectors, 2 threads", w, h, time_ms([&] {
                       build_colour_space_image(&image, &settings, bitmap, nullptr, no_cancel, &TWO_THREADS);
                   }),
                   base);
        }
        release_colour_space_image(&image);

        // Fitting a 3/4-size image into the frame, padded around: the whole
        // bitmap cleared, then the image copied (as it was), against the fit.
        SourceImage source = {};
        BITMAP* smaller = create_sub_bitmap(bitmap, 0, 0, w * 3 / 4 / 4 * 4, h * 3 / 4);
        settings.ExpandPlasmaToFillScreen = -1;
        settings.ZoomImageToScreen = 0;
        report("image fit, padded", "clear, then copy", w, h, time_ms([&] {
                   BITMAP* b = create_bitmap_ex(32, w, h);
                   clear_to_color(b, 0);
                   blit(smaller, b, 0, 0, w / 8, h / 8, smaller->w, smaller->h);
                   destroy_bitmap(b);
               }),
               base);
        // The fit replaces its source, made anew each time; that copy is not counted.
        const Times fit = time_ms([&] {
            source.source_image = create_bitmap_ex(32, smaller->w, smaller->h);
            blit(smaller, source.source_image, 0, 0, 0, 0, smaller->w, smaller->h);
            source.source_pixel_layout = current_pixel_layout(32);
            fit_image(&source, &settings, w, h);
            destroy_bitmap(source.source_image);
        });
        const Times copy = time_ms([&] {
            BITMAP* b = create_bitmap_ex(32, smaller->w, smaller->h);
            blit(smaller, b, 0, 0, 0, 0, smaller->w, smaller->h);
            destroy_bitmap(b);
        });
        report("image fit, padded", "margins, then copy", w, h, Times{fit.cpu - copy.cpu, fit.wall - copy.wall}, base);
        destroy_bitmap(smaller);

        // The change of layout a mode set brings on X11 (blue high to red high).
        report("pixel layout", "a call per pixel", w, h, time_ms([&] {
                   for (int y = 0; y < h; y++)
                       for (int x = 0; x < w; x++) {
                           const uint32_t p = (uint32_t)_getpixel32(bitmap, x, y);
                           _putpixel32(bitmap, x, y, (int)((p & 0xFF00FF00) | (p >> 16 & 255) | (p & 255) << 16));
                       }
               }),
               base);
        source.source_image = bitmap;
        report("pixel layout", "rows", w, h, time_ms([&] {
                   source.source_pixel_layout = PixelLayout{32, 0, 8, 16};
                   match_source_pixel_layout(&source);
               }),
               base);
        destroy_bitmap(bitmap);
    }
    return 0;
}
