// Raw plasma lines: samples looked up in the packed table, each pair stored
// at once, on vectors where the processor has them.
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

// The leading whole vectors of pairs into both lines; returns how many
// pairs that was. 24 bpp is left to the pair stores.
int vector_pairs(const PackedPixels& packed, const uint8_t* samples, int pairs, uint8_t* first, uint8_t* second)
{
#if HWY_TARGET == HWY_SCALAR
    (void)packed, (void)samples, (void)pairs, (void)first, (void)second;
    return 0;
#else
    int i = 0;
    if (packed.depth == 8) {
        const hn::ScalableTag<uint8_t> d;
        const int n = (int)hn::Lanes(d);
        for (; i + n <= pairs; i += n) {
            const auto v = hn::LoadU(d, samples + i);
            hn::StoreInterleaved2(v, v, d, first + 2 * i);
            if (second)
                hn::StoreInterleaved2(v, v, d, second + 2 * i);
        }
        return i;
    }
    if (packed.depth != 15 && packed.depth != 16 && packed.depth != 32)
        return 0;
    const hn::ScalableTag<int32_t> d;
    const hn::RebindToUnsigned<decltype(d)> du;
    const hn::Rebind<uint8_t, decltype(d)> d8;
    const int n = (int)hn::Lanes(d);
    const int32_t* table = reinterpret_cast<const int32_t*>(packed.low);
    for (; i + n <= pairs; i += n) {
        const auto index = hn::PromoteTo(d, hn::LoadU(d8, samples + i));
        const auto v = hn::BitCast(du, hn::GatherIndex(d, table, index));
        if (packed.depth == 32) {
            // The table holds one pixel; each is stored twice.
            hn::StoreInterleaved2(v, v, du, reinterpret_cast<uint32_t*>(first + 8 * i));
            if (second)
                hn::StoreInterleaved2(v, v, du, reinterpret_cast<uint32_t*>(second + 8 * i));
        } else {
            // Both 16-bit pixels of a pair in one lane.
            hn::StoreU(v, du, reinterpret_cast<uint32_t*>(first + 4 * i));
            if (second)
                hn::StoreU(v, du, reinterpret_cast<uint32_t*>(second + 4 * i));
        }
    }
    return i;
#endif
}

}  // namespace HWY_NAMESPACE
}  // namespace lumivortex
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace lumivortex {
HWY_EXPORT(vector_pairs);
}  // namespace lumivortex

namespace {

// Pairs from `i` on, and the odd last pixel, one store each.
void line_from(const PackedPixels& packed, const uint8_t* samples, int i, int cols, uint8_t* line)
{
    const int pairs = cols >> 1;
    const int bytes = (packed.depth + 7) / 8;
    const uint64_t* pair = packed.pair;
    switch (packed.depth) {
    case 24:
        // Eight bytes per store, the last two overwritten by the next pair;
        // the last pair stores its six alone.
        for (; i + 1 < pairs; i++)
            memcpy(line + 6 * i, &pair[samples[i]], 8);
        break;
    case 8:
    case 15:
    case 16:
    case 32: break;
    default: return;
    }
    for (; i < pairs; i++)
        memcpy(line + 2 * bytes * i, &pair[samples[i]], 2 * bytes);
    if (cols & 1)
        memcpy(line + bytes * (cols - 1), &pair[samples[pairs]], bytes);
}

}  // namespace

void write_raw_lines(const PackedPixels& packed, const uint8_t* samples, int cols, uint8_t* first, uint8_t* second)
{
    using namespace lumivortex;  // the static-only build names N_<target>:: unqualified
    if (packed.depth == 24) {
        line_from(packed, samples, 0, cols, first);
        if (second)
            memcpy(second, first, (size_t)cols * 3);
        return;
    }
    const int done = HWY_DYNAMIC_DISPATCH(vector_pairs)(packed, samples, cols >> 1, first, second);
    line_from(packed, samples, done, cols, first);
    if (second)
        line_from(packed, samples, done, cols, second);
}
#endif
