// The image row on vectors of 16-bit lanes, for every SIMD target, with the
// target picked at run time.
#include "plasma/image_rows.h"

#include <cstring>
#include <type_traits>

#include "settings/settings.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "plasma/image_rows.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/cache_control.h>
#include <hwy/highway.h>

#include "colour/rgb_vectors-inl.h"

HWY_BEFORE_NAMESPACE();
namespace lumivortex {
namespace HWY_NAMESPACE {

#if HWY_TARGET == HWY_SCALAR
// Highway's one-lane target, for processors without SSSE3 (GCC 12.2 has no
// working 128-bit emulation): the reference itself.
void modulate_image_row_vectors(const ImageRow& row)
{
    modulate_image_row_reference(row);
}
#else

#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
// 0x00RRGGBB pixels of lanes 0-15 and of lanes 16-31, from green and blue in
// one 16-bit lane and red in another: one two-source permute for each, where
// the generic interleave takes three shuffles.
HWY_INLINE void pixels_32(D16 d, V16 gb, V16 r, V16& lower, V16& upper)
{
    HWY_ALIGN static constexpr uint16_t FIRST[32] = {0,  32, 1,  33, 2,  34, 3,  35, 4,  36, 5,  37, 6,  38, 7,  39,
                                                     8,  40, 9,  41, 10, 42, 11, 43, 12, 44, 13, 45, 14, 46, 15, 47};
    HWY_ALIGN static constexpr uint16_t SECOND[32] = {16, 48, 17, 49, 18, 50, 19, 51, 20, 52, 21, 53, 22, 54, 23, 55,
                                                      24, 56, 25, 57, 26, 58, 27, 59, 28, 60, 29, 61, 30, 62, 31, 63};
    lower = V16{_mm512_permutex2var_epi16(gb.raw, hn::Load(d, FIRST).raw, r.raw)};
    upper = V16{_mm512_permutex2var_epi16(gb.raw, hn::Load(d, SECOND).raw, r.raw)};
}

// 16 pixels of 0x00RRGGBB as their 48 bytes of 24-bit pixels, at the front:
// three bytes of each pixel packed within each block, then the blocks' 12
// bytes moved together.
HWY_INLINE hn::Vec<hn::Repartition<uint8_t, D16>> pixels_24(D16 d, V16 pixels, bool blue_first)
{
    const hn::Repartition<uint8_t, D16> d8;
    const hn::Repartition<uint32_t, D16> d32;
    HWY_ALIGN static constexpr uint8_t BGR[64] = {
        0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 0, 0, 0, 0, 0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 0, 0, 0, 0,
        0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 0, 0, 0, 0, 0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 0, 0, 0, 0};
    HWY_ALIGN static constexpr uint8_t RGB[64] = {
        2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, 0, 0, 0, 0, 2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, 0, 0, 0, 0,
        2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, 0, 0, 0, 0, 2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, 0, 0, 0, 0};
    HWY_ALIGN static constexpr uint32_t TOGETHER[16] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 3, 7, 11, 15};
    const auto packed = hn::TableLookupBytes(hn::BitCast(d8, pixels), hn::Load(d8, blue_first ? BGR : RGB));
    return hn::BitCast(d8, hn::TableLookupLanes(hn::BitCast(d32, packed), hn::SetTableIndices(d32, TOGETHER)));
}
#endif

// The pixels of one batch of Lanes(D16) words, written to `out`.
// `words` holds a whole batch, `samples` half a batch.
// STREAM: `out` is aligned to whole vectors, and the pixels bypass the
// caches on their way to memory: the frame is larger than the caches.
// MODULATES0: row.mask0 is 0xFFFF (channel 0 modulated); else it is 0.
// PLANES: the hue is not modulated, and the batch comes from `hue_parts`
// and `channels12` instead of `words` (HSV and HLS).
template <int SPACE, int FORMAT, bool STREAM, bool MODULATES0, bool PLANES = false>
HWY_INLINE void batch(const ImageRow& row, const uint32_t* words, const uint16_t* hue_parts, const uint16_t* channels12,
                      const int8_t* samples, uint8_t* out)
{
    const D16 d;
    const hn::RebindToSigned<D16> di;

    V16 low, high;  // bits 15-0 and 31-16 of each word
    if constexpr (PLANES) {
        low = hn::LoadU(d, channels12);  // already less 128
        high = hn::LoadU(d, hue_parts);
    } else {
        hn::LoadInterleaved2(d, reinterpret_cast<const uint16_t*>(words), low, high);
    }
    // Each sample in all four bytes of a 32-bit lane: both bytes of both its pixels.
    const hn::Repartition<uint8_t, D16> d8;
    const hn::Repartition<int8_t, D16> di8;
    const hn::Repartition<uint32_t, D16> d32;
    const hn::Rebind<uint8_t, decltype(d32)> d8_half;
    // A whole vector of indices, so that no block needs copying at each use.
    HWY_ALIGN static constexpr uint8_t SPREAD[64] = {
        0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12, 0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12,
        0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12, 0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12};
    static_assert(sizeof SPREAD >= hn::MaxLanes(d8), "one index per byte of a vector");
    const auto s32 = hn::PromoteTo(d32, hn::LoadU(d8_half, reinterpret_cast<const uint8_t*>(samples)));
    const V16 pp = hn::BitCast(d, hn::TableLookupBytes(hn::BitCast(d8, s32), hn::Load(d8, SPREAD)));
    // The sample as a signed 16-bit value, from the high byte of each lane.
    const V16 p = hn::BitCast(d, hn::ShiftRight<8>(hn::BitCast(di, pp)));

    const V16 c0 = MODULATES0 ? hn::Add(high, hn::Mul(p, hn::Set(d, 6))) : high;
    // Channels 1 and 2 less 128 are signed bytes, and a signed saturating add
    // of the sample clamps their sums to 0 ... 255, both channels at once.
    const V16 bias = hn::Set(d, 0x8080);
    const V16 mask12 = hn::Set(d, (uint16_t)((row.mask1 & 0xFF00) | (row.mask2 & 0x00FF)));
    const V16 low_less_128 = PLANES ? low : hn::Xor(low, bias);
    const auto sums = hn::SaturatedAdd(hn::BitCast(di8, low_less_128), hn::BitCast(di8, hn::And(pp, mask12)));
    const V16 c12 = hn::Xor(hn::BitCast(d, sums), bias);

    RgbLanes c;
    if (SPACE == ColourSpaceRGB)
        c = rgb_lanes_from_rgb(d, c0, c12);
    else if (SPACE == ColourSpaceHSV)
        c = PLANES ? rgb_lanes_from_hsv_parts(d, c0, c12) : rgb_lanes_from_hsv(d, c0, c12);
    else
        c = PLANES ? rgb_lanes_from_hls_parts(d, c0, c12) : rgb_lanes_from_hls(d, c0, c12);

    const V16 top5 = hn::Set(d, 0xF8);
    if (FORMAT == ImagePixels32) {
        // RGB's green and blue are already where the pixel wants them.
        const V16 gb = SPACE == ColourSpaceRGB ? c12 : hn::Or(hn::ShiftLeft<8>(c.g), c.b);
        uint16_t* out16 = reinterpret_cast<uint16_t*>(out);
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
        V16 lower, upper;
        pixels_32(d, gb, c.r, lower, upper);
        if (STREAM) {
            hn::Stream(lower, d, out16);
            hn::Stream(upper, d, out16 + hn::Lanes(d));
        } else {
            hn::StoreU(lower, d, out16);
            hn::StoreU(upper, d, out16 + hn::Lanes(d));
        }
#else
        if (STREAM) {
            HWY_ALIGN uint16_t pixels[2 * hn::MaxLanes(d)];
            hn::StoreInterleaved2(gb, c.r, d, pixels);
            hn::Stream(hn::Load(d, pixels), d, out16);
            hn::Stream(hn::Load(d, pixels + hn::Lanes(d)), d, out16 + hn::Lanes(d));
        } else {
            hn::StoreInterleaved2(gb, c.r, d, out16);
        }
#endif
    } else if (FORMAT == ImagePixels16) {
        const V16 v = hn::Or(hn::Or(hn::ShiftLeft<8>(hn::And(c.r, top5)), hn::ShiftLeft<3>(hn::And(c.g, hn::Set(d, 0xFC)))),
                             hn::ShiftRight<3>(c.b));
        if (STREAM)
            hn::Stream(v, d, reinterpret_cast<uint16_t*>(out));
        else
            hn::StoreU(v, d, reinterpret_cast<uint16_t*>(out));
    } else if (FORMAT == ImagePixels15 || FORMAT == ImagePixelsMapped8) {
        const V16 v = hn::Or(hn::Or(hn::ShiftLeft<7>(hn::And(c.r, top5)), hn::ShiftLeft<2>(hn::And(c.g, top5))),
                             hn::ShiftRight<3>(c.b));
        if (FORMAT == ImagePixels15 && STREAM) {
            hn::Stream(v, d, reinterpret_cast<uint16_t*>(out));
        } else if (FORMAT == ImagePixels15) {
            hn::StoreU(v, d, reinterpret_cast<uint16_t*>(out));
        } else {
            // Four bytes gathered at each index, the index's own entry in the
            // lowest: `map` has three readable bytes past its last entry.
            const hn::Half<D16> dh;
            const hn::Repartition<int32_t, D16> di32;
            const hn::RebindToUnsigned<decltype(di32)> du32;
            const hn::Rebind<uint8_t, decltype(di32)> d8_quarter;
            const int32_t* base = reinterpret_cast<const int32_t*>(row.map);
            const auto low_half = hn::BitCast(di32, hn::PromoteTo(du32, hn::LowerHalf(dh, v)));
            const auto high_half = hn::BitCast(di32, hn::PromoteTo(du32, hn::UpperHalf(dh, v)));
            const auto entries_low = hn::And(hn::GatherOffset(di32, base, low_half), hn::Set(di32, 255));
            const auto entries_high = hn::And(hn::GatherOffset(di32, base, high_half), hn::Set(di32, 255));
            hn::StoreU(hn::DemoteTo(d8_quarter, entries_low), d8_quarter, out);
            hn::StoreU(hn::DemoteTo(d8_quarter, entries_high), d8_quarter, out + hn::Lanes(di32));
        }
    } else {
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
        const V16 gb = SPACE == ColourSpaceRGB ? c12 : hn::Or(hn::ShiftLeft<8>(c.g), c.b);
        V16 lower, upper;
        pixels_32(d, gb, c.r, lower, upper);
        const hn::Repartition<uint8_t, D16> d8;
        const bool blue_first = FORMAT == ImagePixels24Bgr;
        // 64 bytes, of which the second store overwrites the last 16; that
        // one stores its 48 alone, so nothing lands past the batch.
        hn::StoreU(pixels_24(d, lower, blue_first), d8, out);
        hn::BlendedStore(pixels_24(d, upper, blue_first), hn::FirstN(d8, 48), d8, out + 48);
#else
        const hn::Rebind<uint8_t, D16> du8;
        const auto r8 = hn::DemoteTo(du8, hn::BitCast(di, c.r));
        const auto g8 = hn::DemoteTo(du8, hn::BitCast(di, c.g));
        const auto b8 = hn::DemoteTo(du8, hn::BitCast(di, c.b));
        if (FORMAT == ImagePixels24Bgr)
            hn::StoreInterleaved3(b8, g8, r8, du8, out);
        else
            hn::StoreInterleaved3(r8, g8, b8, du8, out);
#endif
    }
}

// The words (or planes) come from memory on every frame: the frame and the
// server's copy of the last one push them out of the caches in between, and
// the processor's own prefetcher stops at each 4 KiB page. Asked for this
// many pixels ahead, they are in the cache when their batch comes.
const size_t PREFETCH_PIXELS = 512;

// One request per 64-byte line of a batch's `n` values, PREFETCH_PIXELS on.
// The address is made as an integer: past the last row it lies outside the
// image, which a prefetch may touch but a pointer may not point to.
template <typename T>
HWY_INLINE void prefetch_ahead(const T* values, size_t n)
{
    const uintptr_t ahead = reinterpret_cast<uintptr_t>(values) + PREFETCH_PIXELS * sizeof(T);
    for (size_t k = 0; k < n * sizeof(T); k += 64)
        hwy::Prefetch(reinterpret_cast<const uint8_t*>(ahead + k));
}

template <int SPACE, int FORMAT, bool MODULATES0, bool PLANES>
void row_in(const ImageRow& whole_row)
{
    // A copy the pixel stores cannot alias: its masks stay in registers.
    const ImageRow row = whole_row;
    const D16 d;
    const size_t n = hn::Lanes(d);
    const int bytes = FORMAT == ImagePixels32 ? 4 : FORMAT == ImagePixelsMapped8 ? 1 : FORMAT >= ImagePixels24Bgr ? 3 : 2;
    const size_t count = (size_t)row.count;
    // One batch from its words or from its planes, with what comes later asked for.
    const auto batch_at = [&](size_t x, auto stream) {
        if constexpr (PLANES) {
            prefetch_ahead(row.hue_parts + x, n);
            prefetch_ahead(row.channels12 + x, n);
            batch<SPACE, FORMAT, decltype(stream)::value, MODULATES0, true>(
                row, nullptr, row.hue_parts + x, row.channels12 + x, row.samples + x / 2, row.out + x * bytes);
        } else {
            prefetch_ahead(row.words + x, n);
            batch<SPACE, FORMAT, decltype(stream)::value, MODULATES0>(row, row.words + x, nullptr, nullptr,
                                                                       row.samples + x / 2, row.out + x * bytes);
        }
    };
    size_t x = 0;
    const bool streams = row.stream && (FORMAT == ImagePixels32 || FORMAT == ImagePixels16 || FORMAT == ImagePixels15) &&
                         reinterpret_cast<uintptr_t>(row.out) % (n * sizeof(uint16_t)) == 0;
    if (streams) {
        for (; x + n <= count; x += n)
            batch_at(x, std::true_type());
        hwy::FlushStream();
    }
    for (; x + n <= count; x += n)
        batch_at(x, std::false_type());
    if (x == count)
        return;
    // The last, partial batch through buffers of a whole one.
    const size_t rest = count - x;
    HWY_ALIGN uint32_t words[hn::MaxLanes(d)] = {};
    HWY_ALIGN uint16_t hue_parts[hn::MaxLanes(d)] = {};
    HWY_ALIGN uint16_t channels12[hn::MaxLanes(d)] = {};
    int8_t samples[hn::MaxLanes(d) / 2 + 1] = {};
    uint8_t out[4 * hn::MaxLanes(d)];
    if constexpr (PLANES) {
        memcpy(hue_parts, row.hue_parts + x, rest * sizeof(uint16_t));
        memcpy(channels12, row.channels12 + x, rest * sizeof(uint16_t));
    } else {
        memcpy(words, row.words + x, rest * sizeof(uint32_t));
    }
    memcpy(samples, row.samples + x / 2, (rest + 1) / 2);
    batch<SPACE, FORMAT, false, MODULATES0, PLANES>(row, words, hue_parts, channels12, samples, out);
    memcpy(row.out + x * bytes, out, rest * bytes);
}

// Channel 0 left alone (the default HLS settings modulate only the
// saturation) needs none of its arithmetic, and for HSV and HLS the planes,
// when the image has them, spare taking the words apart and working out
// from each hue which channel takes which value.
template <int SPACE, int FORMAT>
void row_in(const ImageRow& row)
{
    if (row.mask0) {
        row_in<SPACE, FORMAT, true, false>(row);
        return;
    }
    if constexpr (SPACE != ColourSpaceRGB) {
        if (row.hue_parts && row.channels12) {
            row_in<SPACE, FORMAT, false, true>(row);
            return;
        }
    }
    row_in<SPACE, FORMAT, false, false>(row);
}

template <int SPACE>
void row_in_space(const ImageRow& row)
{
    switch (row.format) {
    case ImagePixelsMapped8: row_in<SPACE, ImagePixelsMapped8>(row); break;
    case ImagePixels15: row_in<SPACE, ImagePixels15>(row); break;
    case ImagePixels16: row_in<SPACE, ImagePixels16>(row); break;
    case ImagePixels24Bgr: row_in<SPACE, ImagePixels24Bgr>(row); break;
    case ImagePixels24Rgb: row_in<SPACE, ImagePixels24Rgb>(row); break;
    case ImagePixels32: row_in<SPACE, ImagePixels32>(row); break;
    default: break;
    }
}

void modulate_image_row_vectors(const ImageRow& row)
{
    switch (row.space) {
    case ColourSpaceRGB: row_in_space<ColourSpaceRGB>(row); break;
    case ColourSpaceHSV: row_in_space<ColourSpaceHSV>(row); break;
    case ColourSpaceHLS: row_in_space<ColourSpaceHLS>(row); break;
    default: break;
    }
}

#endif  // HWY_TARGET

}  // namespace HWY_NAMESPACE
}  // namespace lumivortex
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace lumivortex {
HWY_EXPORT(modulate_image_row_vectors);
}  // namespace lumivortex

void modulate_image_row(const ImageRow& row)
{
    using namespace lumivortex;  // the static-only build names N_<target>:: unqualified
    HWY_DYNAMIC_DISPATCH(modulate_image_row_vectors)(row);
}
#endif
