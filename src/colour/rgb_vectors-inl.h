// Vector forms of the per-pixel conversions to RGB, on 16-bit lanes, for
// every SIMD target; bit-exact with the scalar ones in colour_space_to_rgb.h.
// Included once per target after hwy/foreach_target.h, like Highway's own -inl headers.
#if defined(LUMIVORTEX_COLOUR_RGB_VECTORS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef LUMIVORTEX_COLOUR_RGB_VECTORS_INL_H_
#undef LUMIVORTEX_COLOUR_RGB_VECTORS_INL_H_
#else
#define LUMIVORTEX_COLOUR_RGB_VECTORS_INL_H_
#endif

#include <hwy/highway.h>

#include "colour/colour_space_image.h"

HWY_BEFORE_NAMESPACE();
namespace lumivortex {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

using D16 = hn::ScalableTag<uint16_t>;
using V16 = hn::Vec<D16>;

// Channels 0 ... 255, one pixel per lane.
struct RgbLanes {
    V16 r, g, b;
};

// Any 16-bit hue (as its bit pattern) turned by two sectors into 0 ... 1535,
// that is (hue + 512) mod 1536, without division: u = hue + 32768 is
// 0 ... 65535, 32768 mod 1536 = 512, and floor(u / 1536) = (u * 43691) >> 26
// for every such u. The callers read the sectors two further on.
HWY_INLINE V16 turned_hue(D16 d, V16 hue)
{
    const V16 u = hn::Xor(hue, hn::Set(d, 0x8000));
    const V16 q = hn::ShiftRight<10>(hn::MulHigh(u, hn::Set(d, 43691)));
    return hn::Sub(u, hn::Mul(q, hn::Set(d, 1536)));
}

// Where each channel stands between the lowest (0) and the highest (256)
// value, as a function of the turned hue t: in the rising sector f, in the
// falling one 255 - f, elsewhere 0 or 256. With HLS's up = bottom +
// ((span * f) >> 8) and down = bottom + ((span * (255 - f)) >> 8), every
// channel is then bottom + ((span * weight) >> 8), with no sector tests.
HWY_INLINE RgbLanes channel_weights(D16 d, V16 t)
{
    const V16 full = hn::Set(d, 256);
    const V16 third = hn::Set(d, 512);
    const V16 two_thirds = hn::Set(d, 1024);
    const V16 back = hn::Sub(hn::Set(d, 1535), t);  // 1535 - t
    RgbLanes w;
    // Red rises in turned sector 0, falls in 3 (1023 - t), is lowest in 4 and 5.
    w.r = hn::Min(hn::Min(t, hn::SaturatedSub(back, third)), full);
    // Green rises in 2 and falls in 5; lowest in 0 and 1.
    w.g = hn::Min(hn::Min(hn::SaturatedSub(t, third), back), full);
    // Blue falls in 1 (511 - t) and rises in 4; lowest in 2 and 3.
    w.b = hn::Min(hn::Max(hn::SaturatedSub(back, two_thirds), hn::SaturatedSub(t, two_thirds)), full);
    return w;
}

// The six sectors of the hue circle by blends, from the sector of the hue
// turned by two: each channel is the highest, the falling, the lowest or the
// rising value depending on the sector.
HWY_INLINE RgbLanes by_turned_sector(D16 d, V16 turned_sector, V16 hi, V16 fall, V16 lo, V16 rise)
{
    const auto s0 = hn::Eq(turned_sector, hn::Set(d, 2));
    const auto s1 = hn::Eq(turned_sector, hn::Set(d, 3));
    const auto s2 = hn::Eq(turned_sector, hn::Set(d, 4));
    const auto s3 = hn::Eq(turned_sector, hn::Set(d, 5));
    const auto s4 = hn::Eq(turned_sector, hn::Zero(d));
    const auto s5 = hn::Eq(turned_sector, hn::Set(d, 1));
    RgbLanes c;
    c.r = hn::IfThenElse(s1, fall, hn::IfThenElse(hn::Or(s2, s3), lo, hn::IfThenElse(s4, rise, hi)));
    c.g = hn::IfThenElse(s0, rise, hn::IfThenElse(s3, fall, hn::IfThenElse(hn::Or(s4, s5), lo, hi)));
    c.b = hn::IfThenElse(hn::Or(s0, s1), lo, hn::IfThenElse(s2, rise, hn::IfThenElse(s5, fall, hi)));
    return c;
}

// c0 is a signed 16-bit red; c12 holds green (bits 8-15) and blue (0-7).
HWY_INLINE RgbLanes rgb_lanes_from_rgb(D16 d, V16 c0, V16 c12)
{
    const hn::RebindToSigned<D16> di;
    const auto red = hn::Min(hn::Max(hn::BitCast(di, c0), hn::Zero(di)), hn::Set(di, 255));
    return RgbLanes{hn::BitCast(d, red), hn::ShiftRight<8>(c12), hn::And(c12, hn::Set(d, 255))};
}

// HSV's values from c12 (saturation in bits 8-15, value in 0-7) and the
// step within the hue's sector (the low byte of `step`): V, k = (S x V) >> 8,
// the lowest value m = V - k, and x = (step x k) >> 8, which the middle
// channel lies above m or below V.
struct HsvValues {
    V16 value, k, m, x;
};

HWY_INLINE HsvValues hsv_values(D16 d, V16 step, V16 c12)
{
    HsvValues v;
    v.value = hn::And(c12, hn::Set(d, 255));
    // (S x V) >> 8 as the high half of (S << 8) x V.
    v.k = hn::MulHigh(hn::And(c12, hn::Set(d, 0xFF00)), v.value);
    v.x = hn::ShiftRight<8>(hn::Mul(hn::And(step, hn::Set(d, 255)), v.k));
    v.m = hn::Sub(v.value, v.k);
    return v;
}

// c12 holds saturation (bits 8-15) and value (0-7).
HWY_INLINE RgbLanes rgb_lanes_from_hsv(D16 d, V16 hue, V16 c12)
{
    const V16 t = turned_hue(d, hue);
    const HsvValues v = hsv_values(d, t, c12);
    // Saturation 0 needs no case of its own: k = x = 0 makes every channel V.
    return by_turned_sector(d, hn::ShiftRight<8>(t), v.value, hn::Sub(v.value, v.x), v.m, hn::Add(v.m, v.x));
}

// How far HLS's top lies above L, and its bottom below it; c12 holds
// lightness (bits 8-15) and saturation (0-7).
HWY_INLINE V16 hls_extent(D16 d, V16 c12)
{
    const V16 s = hn::And(c12, hn::Set(d, 255));
    // (L x S) >> 8 as the high half of (L << 8) x S.
    const V16 ls = hn::MulHigh(hn::And(c12, hn::Set(d, 0xFF00)), s);
    // (L x S) >> 8 on the dark side, S - ((L x S) >> 8) - 1 on the light one,
    // where the difference is at least 1 unless S is 0 (grey, which must stay 0).
    const V16 light = hn::SaturatedSub(hn::Sub(s, ls), hn::Set(d, 1));
    return hn::IfThenElse(hn::Lt(c12, hn::Set(d, 0x8000)), ls, light);
}

// c12 holds lightness (bits 8-15) and saturation (0-7).
HWY_INLINE RgbLanes rgb_lanes_from_hls(D16 d, V16 hue, V16 c12)
{
    const V16 e = hls_extent(d, c12);
    const V16 bottom = hn::Sub(hn::ShiftRight<8>(c12), e);
    // The span 2e is at most 255, so span << 8 fits 16 bits, and its high
    // product with a weight of at most 256 is (span * weight) >> 8.
    const V16 span8 = hn::ShiftLeft<9>(e);
    const RgbLanes w = channel_weights(d, turned_hue(d, hue));
    RgbLanes c;
    c.r = hn::Add(bottom, hn::MulHigh(span8, w.r));
    c.g = hn::Add(bottom, hn::MulHigh(span8, w.g));
    c.b = hn::Add(bottom, hn::MulHigh(span8, w.b));
    return c;
}

#if HWY_TARGET != HWY_SCALAR
// (Byte look-ups need whole blocks: the one-lane target draws with the
// scalar conversions.)

// Which channel takes which value in each hue sector, as hsv_to_rgb and
// hls_to_rgb order them: a 16-bit entry per sector (the top's, the
// middle's or 0), repeated in each 128-bit block for byte look-ups.
#define LUMIVORTEX_BY_SECTOR(s0, s1, s2, s3, s4, s5)                                                          \
    {                                                                                                        \
        s0, s1, s2, s3, s4, s5, 0, 0, s0, s1, s2, s3, s4, s5, 0, 0, s0, s1, s2, s3, s4, s5, 0, 0, s0, s1, s2, s3, \
            s4, s5, 0, 0                                                                                     \
    }
#define LUMIVORTEX_RED(top, middle) LUMIVORTEX_BY_SECTOR(top, middle, 0, 0, middle, top)
#define LUMIVORTEX_GREEN(top, middle) LUMIVORTEX_BY_SECTOR(middle, top, top, middle, 0, 0)
#define LUMIVORTEX_BLUE(top, middle) LUMIVORTEX_BY_SECTOR(0, 0, middle, top, top, middle)

// Index bytes 2s and 2s + 1 in each lane, from the hue's parts: the bytes of
// the sector's entry.
HWY_INLINE V16 sector_entry_index(D16 d, V16 parts)
{
    const hn::Repartition<uint8_t, D16> d8;
    HWY_ALIGN static constexpr uint8_t HIGH_BYTE_TWICE[64] = {
        1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13, 15, 15, 1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13, 15, 15,
        1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13, 15, 15, 1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13, 15, 15};
    const V16 twice = hn::BitCast(d, hn::TableLookupBytes(hn::BitCast(d8, parts), hn::Load(d8, HIGH_BYTE_TWICE)));
    return hn::Sub(twice, hn::Set(d, 1));
}

// Each lane's entry of a table made by LUMIVORTEX_BY_SECTOR.
HWY_INLINE V16 sector_entry(D16 d, const uint16_t* table, V16 index)
{
    const hn::Repartition<uint8_t, D16> d8;
    return hn::BitCast(d, hn::TableLookupBytes(hn::BitCast(d8, hn::Load(d, table)), hn::BitCast(d8, index)));
}

// From the hue's parts; c12 holds saturation (bits 8-15) and value (0-7).
HWY_INLINE RgbLanes rgb_lanes_from_hsv_parts(D16 d, V16 parts, V16 c12)
{
    HWY_ALIGN static constexpr uint16_t RED[32] = LUMIVORTEX_RED(0xFF00, 0x00FF);
    HWY_ALIGN static constexpr uint16_t GREEN[32] = LUMIVORTEX_GREEN(0xFF00, 0x00FF);
    HWY_ALIGN static constexpr uint16_t BLUE[32] = LUMIVORTEX_BLUE(0xFF00, 0x00FF);
    static_assert(sizeof RED / sizeof RED[0] >= hn::MaxLanes(d), "one entry per lane of a vector");
    const HsvValues v = hsv_values(d, parts, c12);
    const V16 middle =
        hn::IfThenElse(hn::TestBit(parts, hn::Set(d, HUE_FALLING)), hn::Sub(v.value, v.x), hn::Add(v.m, v.x));
    // What the top (V = m + k) and the middle lie above m, as the high and
    // the low byte: an entry keeps one of them, or neither, and a multiply
    // by 257 puts whichever it kept into the high byte.
    const V16 above = hn::Or(hn::ShiftLeft<8>(v.k), hn::Sub(middle, v.m));
    const V16 index = sector_entry_index(d, parts);
    const auto channel = [&](const uint16_t* table) {
        const V16 kept = hn::And(above, sector_entry(d, table, index));
        return hn::Add(v.m, hn::ShiftRight<8>(hn::Mul(kept, hn::Set(d, 257))));
    };
    return RgbLanes{channel(RED), channel(GREEN), channel(BLUE)};
}

// From the hue's parts; c12 holds lightness (bits 8-15) and saturation (0-7).
HWY_INLINE RgbLanes rgb_lanes_from_hls_parts(D16 d, V16 parts, V16 c12)
{
    // Entries that keep the middle's weight (bits 7-0 of the parts) or 256
    // (bit 8, always set), or neither.
    HWY_ALIGN static constexpr uint16_t RED[32] = LUMIVORTEX_RED(0x0100, 0x00FF);
    HWY_ALIGN static constexpr uint16_t GREEN[32] = LUMIVORTEX_GREEN(0x0100, 0x00FF);
    HWY_ALIGN static constexpr uint16_t BLUE[32] = LUMIVORTEX_BLUE(0x0100, 0x00FF);
    static_assert(sizeof RED / sizeof RED[0] >= hn::MaxLanes(d), "one entry per lane of a vector");
    const V16 e = hls_extent(d, c12);
    const V16 bottom = hn::Sub(hn::ShiftRight<8>(c12), e);
    // (span x weight) >> 8 as in rgb_lanes_from_hls.
    const V16 span8 = hn::ShiftLeft<9>(e);
    const V16 index = sector_entry_index(d, parts);
    const auto channel = [&](const uint16_t* table) {
        return hn::Add(bottom, hn::MulHigh(span8, hn::And(parts, sector_entry(d, table, index))));
    };
    return RgbLanes{channel(RED), channel(GREEN), channel(BLUE)};
}

#undef LUMIVORTEX_BY_SECTOR
#undef LUMIVORTEX_RED
#undef LUMIVORTEX_GREEN
#undef LUMIVORTEX_BLUE

#endif  // HWY_TARGET != HWY_SCALAR

}  // namespace HWY_NAMESPACE
}  // namespace lumivortex
HWY_AFTER_NAMESPACE();

#endif  // include guard toggle
