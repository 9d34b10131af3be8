// Time of one frame (field + drawing) at full HD and 4K in every depth and
// configuration (and the image case of the default settings, with the
// least any frame drawn from its planes could cost), and of the field alone,
// beside a memset of a 32-bpp frame of the same size; and the funky palette.
// Run by hand:
// build/bench/lumivortex_frame_bench [WIDTHxHEIGHT ...] [--only TEXT] [--below-avx512]
// (by default 1920x1080 and 3840x2160; --only keeps the cases whose name
// holds TEXT, beside the memset every size reports; --below-avx512 keeps the
// vector code off the AVX-512 targets, to see what AVX2 processors get).
#include <allegro.h>
#include <emmintrin.h>
#include <hwy/targets.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>

#include "colour/colour_space.h"
#include "colour/colour_table.h"
#include "colour/image_builders.h"
#include "colour/palettes.h"
#include "display/depths.h"
#include "plasma/plasma_motion.h"
#include "plasma/plasma_state.h"
#include "plasma/render_paths.h"
#include "plasma/wave_tables.h"
#include "settings/settings.h"

namespace {

// The records of the one run the frames are drawn from.
Settings settings;
PlasmaState plasma;
ColourTable colours;
RenderScratch scratch;
// The prepared image of the image cases; empty for the raw ones.
ColourSpaceImage prepared_image = {0, 0, nullptr, nullptr, nullptr, 0};

bool never(void*)
{
    return false;
}

// No input, no request: the image is always built whole.
CancelTest never_cancel()
{
    return CancelTest{never, nullptr};
}

// CPU time of this thread: on a shared machine, time spent waiting for a
// core does not count against the code measured.
double cpu_ms()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

// Best of several batches of about 0.1 s, in milliseconds per call.
double time_ms(const std::function<void()>& work)
{
    work();
    double best = 1e30;
    for (int batch = 0; batch < 5; batch++) {
        int calls = 0;
        double start = cpu_ms();
        double elapsed = 0;
        do {
            work();
            calls++;
            elapsed = cpu_ms() - start;
        } while (elapsed < 100.0);
        best = std::min(best, elapsed / calls);
    }
    return best;
}

double memset_ms(BITMAP* b)
{
    int bytes = b->w * 4;
    int value = 0;
    return time_ms([&] {
        value++;
        for (int y = 0; y < b->h; y++)
            memset(b->line[y], value, bytes);
    });
}

// The case-name filter of --only; empty keeps everything.
const char* only = "";

bool wanted(const char* name)
{
    return strstr(name, only) != nullptr;
}

void report(const char* name, int w, int h, int depth, double frame, double base)
{
    std::printf("%-22s %4dx%-4d %2d bpp %8.3f ms %7.2f ns/px %8.3f ms %6.2f x\n", name, w, h, depth, frame,
                frame * 1e6 / ((double)w * h), base, frame / base);
}

double frame_ms(BITMAP* b, bool applies_intensity)
{
    return time_ms([&] {
        advance_plasma(&plasma, &settings, 1.0f);
        compute_plasma_field(&plasma, &settings, applies_intensity, 96);
        render_plasma(b, &plasma, &settings, &colours, &prepared_image, &scratch);
    });
}

// The least any image frame drawn from the planes costs: their 4 bytes a
// pixel read and a 32-bpp pixel streamed out, with no arithmetic between.
double planes_floor_ms(BITMAP* b, const ColourSpaceImage& image)
{
    return time_ms([&] {
        for (int y = 0; y < image.height; y++) {
            const __m128i* parts = (const __m128i*)(image.hue_parts + (size_t)y * image.width);
            const __m128i* channels = (const __m128i*)(image.channels12 + (size_t)y * image.width);
            __m128i* out = (__m128i*)b->line[y];
            for (int x = 0; x + 8 <= image.width; x += 8) {
                const __m128i p = _mm_loadu_si128(parts++), c = _mm_loadu_si128(channels++);
                _mm_stream_si128(out++, _mm_unpacklo_epi16(c, p));
                _mm_stream_si128(out++, _mm_unpackhi_epi16(c, p));
            }
        }
        _mm_sfence();
    });
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::pair<int, int>> sizes;
    for (int i = 1; i < argc; i++) {
        int w = 0, h = 0;
        if (strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            only = argv[++i];
        else if (strcmp(argv[i], "--below-avx512") == 0)
            hwy::DisableTargets(HWY_AVX3 | HWY_AVX3_DL);
        else if (sscanf(argv[i], "%dx%d", &w, &h) == 2 && w > 0 && h > 0)
            sizes.push_back({w, h});
        else {
            std::fprintf(stderr, "usage: %s [WIDTHxHEIGHT ...] [--only TEXT] [--below-avx512]\n", argv[0]);
            return 2;
        }
    }
    if (sizes.empty())
        sizes = {{1920, 1080}, {3840, 2160}};

    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return 1;
    assign_settings(&settings, &default_settings);
    for (LissajousSettings& l : settings.PlasmaLissajous) {
        l.X = {0.8f, 0.1f, 0.0f};
        l.Y = {0.8f, 0.13f, 45.0f};
    }
    settings.PlasmaRollSpeed = 1.0f;
    // 8-bpp image frames go through an RGB map, as in a run.
    PALETTE palette_332;
    generate_332_palette(palette_332);
    select_palette(palette_332);
    static RGB_MAP map_332;
    create_rgb_table(&map_332, palette_332, nullptr);
    colours.rgb_map = &map_332;

    std::printf("Thread CPU time, best of 5 batches; ratio = frame / memset of a 32-bpp frame of the size.\n");
    std::printf("%-22s %-9s %6s %11s %13s %11s %8s\n", "case", "size", "depth", "frame", "per pixel", "memset",
                "ratio");
    const int depths[] = {8, 15, 16, 24, 32};
    for (const auto& size : sizes) {
        const int w = size.first, h = size.second;
        if (!build_wave_tables(&plasma, &settings, w, h))
            return 1;
        BITMAP* frame32 = create_bitmap_ex(32, w, h);
        const double base = memset_ms(frame32);
        destroy_bitmap(frame32);

        std::printf("%-22s %4dx%-4d %6s %8.3f ms\n", "memset", w, h, "32 bpp", base);
        settings.ImageSource = NoImage;
        if (wanted("field alone"))
        report("field alone", w, h, 8, time_ms([] {
                   advance_plasma(&plasma, &settings, 1.0f);
                   compute_plasma_field(&plasma, &settings, false, 96);
               }),
               base);
        if (wanted("field, intensity"))
        report("field, intensity", w, h, 8, time_ms([] {
                   advance_plasma(&plasma, &settings, 1.0f);
                   compute_plasma_field(&plasma, &settings, true, 96);
               }),
               base);
        for (int depth : depths) {
            BITMAP* b = create_bitmap_ex(depth, w, h);
            int sr = 0, sg = 0, sb = 0;
            channel_shifts_for_depth(depth, &sr, &sg, &sb);
            for (int i = 0; i < 256; i++)
                colours.colour_table[i] = RGB{(unsigned char)(i >> sr), (unsigned char)((255 - i) >> sg),
                                              (unsigned char)((i ^ 0x5A) >> sb), 0};
            colours.clut_active = true;
            if (wanted("raw, colour table"))
                report("raw, colour table", w, h, depth, frame_ms(b, false), base);
            if (depth != 8 && wanted("raw, grey")) {
                colours.clut_active = false;
                report("raw, grey", w, h, depth, frame_ms(b, true), base);
            }
            destroy_bitmap(b);
        }

        settings.ImageSource = ImageFile;
        colours.clut_active = false;
        for (int depth : depths) {
            BITMAP* b = create_bitmap_ex(depth, w, h);
            const char* names[] = {"image RGB", "image HSV", "image HLS"};
            for (int space = 1; space <= 3; space++) {
                if (!wanted(names[space - 1]))
                    continue;
                settings.UseColorSpace = space;
                int32_t* flags = (int32_t*)colour_space_flags(&settings, space);
                flags[0] = flags[1] = flags[2] = -1;
                // The built-in colour wheel: an image of smooth hues, as photographs have.
                if (!build_builtin_pattern(&prepared_image, &settings, w, h, never_cancel()))
                    return 1;
                report(names[space - 1], w, h, depth, frame_ms(b, true), base);
                release_colour_space_image(&prepared_image);
            }
            destroy_bitmap(b);
        }
        // What a run with the default settings draws: HLS with only the
        // saturation modulated (so the image has its planes too), at 32 bpp.
        if (wanted("image HLS, defaults")) {
            BITMAP* b = create_bitmap_ex(32, w, h);
            settings.UseColorSpace = ColourSpaceHLS;
            memcpy(settings.ColorSpaceFlags_HLS, default_settings.ColorSpaceFlags_HLS,
                   sizeof settings.ColorSpaceFlags_HLS);
            if (!build_builtin_pattern(&prepared_image, &settings, w, h, never_cancel()))
                return 1;
            report("image HLS, defaults", w, h, 32, frame_ms(b, true), base);
            if (prepared_image.hue_parts && prepared_image.channels12 && w % 8 == 0)
                report("planes read, no work", w, h, 32, planes_floor_ms(b, prepared_image), base);
            release_colour_space_image(&prepared_image);
            destroy_bitmap(b);
        }
        free_wave_tables(&plasma);
    }
    colours.rgb_map = nullptr;

    settings.ImageSource = NoImage;
    settings.PaletteSource = FunkyPalette;
    init_colour_waves(&plasma, &settings);
    const char* spaces[] = {"RGB", "HSV", "HLS"};
    for (int space = 1; space <= 3 && wanted("funky palette"); space++) {
        settings.FunkyPaletteEffectColourSpace = space;
        for (int depth : {8, 32}) {
            double ms = time_ms([&] {
                advance_colour_waves(&plasma, 1.0f);
                build_funky_palette(&colours, &settings, shifts_for_depth(depth), plasma.colour_wave_phase);
            });
            std::printf("funky palette %s     %2d bpp %8.4f ms per build\n", spaces[space - 1], depth, ms);
        }
    }
    return 0;
}
