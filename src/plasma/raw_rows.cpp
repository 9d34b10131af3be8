// Raw plasma lines: samples looked up in the packed table, each pair stored
// at once, on vectors where the processor has them.
#include "plasma/raw_rows.h"

#include <cstring>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "plasma/raw_rows.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/cache_control.h>
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace lumivortex {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// The leading whole vectors of pairs into both lines; returns how many
// pairs that was. 24 bpp is left to the pair stores.
int vector_pairs(const PackedPixels& packed, const uint8_t* samples, int pairs, uint8_t* first, uint8_t* second,
                 bool stream)
{
#if HWY_TARGET == HWY_SCALAR
    (void)packed, (void)samples, (void)pairs, (void)first, (void)second, (void)stream;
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
    if (packed.depth == 32 && second && stream) {
        // Streams need whole aligned vectors: pairs are stored one at a time
        // until the first line is aligned, and the second is aligned with it.
        const uintptr_t vector_bytes = hn::Lanes(du) * sizeof(uint32_t);
        const uintptr_t a = reinterpret_cast<uintptr_t>(first), b = reinterpret_cast<uintptr_t>(second);
        if (a % 8 == 0 && (b - a) % vector_bytes == 0) {
            for (; i < pairs && (a + 8 * (uintptr_t)i) % vector_bytes != 0; i++) {
                memcpy(first + 8 * i, &packed.pair[samples[i]], 8);
                memcpy(second + 8 * i, &packed.pair[samples[i]], 8);
            }
            HWY_ALIGN uint32_t both[2 * hn::MaxLanes(du)];
            for (; i + n <= pairs; i += n) {
                const auto index = hn::PromoteTo(d, hn::LoadU(d8, samples + i));
                // The grey of sample s is s x 0x010101: no look-up needed.
                const auto v = packed.grey ? hn::BitCast(du, hn::Mul(index, hn::Set(d, 0x010101)))
                                           : hn::BitCast(du, hn::GatherIndex(d, table, index));
                hn::StoreInterleaved2(v, v, du, both);
                uint32_t* out1 = reinterpret_cast<uint32_t*>(first + 8 * i);
                uint32_t* out2 = reinterpret_cast<uint32_t*>(second + 8 * i);
                const auto lower = hn::Load(du, both), upper = hn::Load(du, both + n);
                hn::Stream(lower, du, out1);
                hn::Stream(upper, du, out1 + n);
                hn::Stream(lower, du, out2);
                hn::Stream(upper, du, out2 + n);
            }
            hwy::FlushStream();
            return i;
        }
    }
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

// `bytes` of `from` to `to`, the aligned whole vectors among them streamed
// past the caches.
void stream_copy(uint8_t* to, const uint8_t* from, size_t bytes)
{
#if HWY_TARGET == HWY_SCALAR
    memcpy(to, from, bytes);
#else
    const hn::ScalableTag<uint8_t> d;
    const size_t n = hn::Lanes(d);
    const size_t head = (n - reinterpret_cast<uintptr_t>(to) % n) % n;
    if (bytes < head + n) {
        memcpy(to, from, bytes);
        return;
    }
    memcpy(to, from, head);
    size_t i = head;
    for (; i + n <= bytes; i += n)
        hn::Stream(hn::LoadU(d, from + i), d, to + i);
    hwy::FlushStream();
    memcpy(to + i, from + i, bytes - i);
#endif
}

}  // namespace HWY_NAMESPACE
}  // namespace lumivortex
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace lumivortex {
HWY_EXPORT(vector_pairs);
HWY_EXPORT(stream_copy);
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

void write_raw_lines(const PackedPixels& packed, const uint8_t* samples, int cols, uint8_t* first, uint8_t* second,
                     bool stream, uint8_t* stream_line)
{
    using namespace lumivortex;  // the static-only build names N_<target>:: unqualified
    if (packed.depth == 24) {
        // Both lines of a frame too large for the caches: built in a buffer
        // that stays in them, then streamed past them into the two lines.
        if (stream && second && stream_line && cols * 3 <= RAW_STREAM_LINE_BYTES) {
            line_from(packed, samples, 0, cols, stream_line);
            HWY_DYNAMIC_DISPATCH(stream_copy)(first, stream_line, (size_t)cols * 3);
            HWY_DYNAMIC_DISPATCH(stream_copy)(second, stream_line, (size_t)cols * 3);
            return;
        }
        line_from(packed, samples, 0, cols, first);
        if (second)
            memcpy(second, first, (size_t)cols * 3);
        return;
    }
    const int done = HWY_DYNAMIC_DISPATCH(vector_pairs)(packed, samples, cols >> 1, first, second, stream);
    line_from(packed, samples, done, cols, first);
    if (second)
        line_from(packed, samples, done, cols, second);
}
#endif
