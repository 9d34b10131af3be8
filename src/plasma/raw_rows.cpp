// Raw plasma lines: 8 bpp doubles bytes on vectors, deeper lines store
// finished pixel pairs from the packed table.
#include "plasma/raw_rows.h"

#include <cstring>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "plasma/raw_rows.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace lumivortex {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

void double_bytes(const uint8_t* samples, int cols, uint8_t* line)
{
    const int pairs = cols >> 1;
    int i = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<uint8_t> d;
    const int n = (int)hn::Lanes(d);
    for (; i + n <= pairs; i += n) {
        const auto v = hn::LoadU(d, samples + i);
        hn::StoreInterleaved2(v, v, d, line + 2 * i);
    }
#endif
    for (; i < pairs; i++)
        line[2 * i] = line[2 * i + 1] = samples[i];
    if (cols & 1)
        line[cols - 1] = samples[pairs];
}

}  // namespace HWY_NAMESPACE
}  // namespace lumivortex
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace lumivortex {
HWY_EXPORT(double_bytes);
}  // namespace lumivortex

void write_raw_line(const PackedPixels& packed, const uint8_t* samples, int cols, uint8_t* line)
{
    const int pairs = cols >> 1;
    const uint64_t* pair = packed.pair;
    switch (packed.depth) {
    case 8:
        HWY_DYNAMIC_DISPATCH(lumivortex::double_bytes)(samples, cols, line);
        return;
    case 15:
    case 16:
        for (int i = 0; i < pairs; i++) {
            const uint32_t p = (uint32_t)pair[samples[i]];
            memcpy(line + 4 * i, &p, 4);
        }
        if (cols & 1)
            memcpy(line + 2 * (cols - 1), &pair[samples[pairs]], 2);
        return;
    case 24:
        // Eight bytes per store, the last two overwritten by the next pair;
        // the last pair stores its six alone.
        for (int i = 0; i + 1 < pairs; i++)
            memcpy(line + 6 * i, &pair[samples[i]], 8);
        if (pairs > 0)
            memcpy(line + 6 * (pairs - 1), &pair[samples[pairs - 1]], 6);
        if (cols & 1)
            memcpy(line + 3 * (cols - 1), &pair[samples[pairs]], 3);
        return;
    case 32:
        for (int i = 0; i < pairs; i++)
            memcpy(line + 8 * i, &pair[samples[i]], 8);
        if (cols & 1)
            memcpy(line + 4 * (cols - 1), &pair[samples[pairs]], 4);
        return;
    default:
        return;
    }
}
#endif
