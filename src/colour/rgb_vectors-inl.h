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

// Any 16-bit hue (as its bit pattern) into 0 ... 1535, without division:
// u = hue + 32768 is 0 ... 65535; u mod 1536 uses floor(a / 3) = (43 a) >> 7
// for a = u >> 9 <= 127; and since 32768 mod 1536 = 512, the hue's own
// remainder is that one less 512, taken modulo 1536.
HWY_INLINE V16 normalise_hue(D16 d, V16 hue)
{
    const V16 u = hn::Xor(hue, hn::Set(d, 0x8000));
    const V16 q = hn::ShiftRight<7>(hn::Mul(hn::ShiftRight<9>(u), hn::Set(d, 43)));
    const V16 r = hn::Sub(hn::Sub(u, hn::Mul(q, hn::Set(d, 1536))), hn::Set(d, 512));
    // r is -512 ... 1023 as a 16-bit pattern; the negative ones wrap to >= 65024.
    return hn::Min(r, hn::Add(r, hn::Set(d, 1536)));
}

// The six sectors of the hue circle by blends: each channel is the highest,
// the falling, the lowest or the rising value depending on the sector.
HWY_INLINE RgbLanes by_sector(D16 d, V16 sector, V16 hi, V16 fall, V16 lo, V16 rise)
{
    const auto s0 = hn::Eq(sector, hn::Zero(d));
    const auto s1 = hn::Eq(sector, hn::Set(d, 1));
    const auto s2 = hn::Eq(sector, hn::Set(d, 2));
    const auto s3 = hn::Eq(sector, hn::Set(d, 3));
    const auto s4 = hn::Eq(sector, hn::Set(d, 4));
    const auto s5 = hn::Eq(sector, hn::Set(d, 5));
    RgbLanes c;
    c.r = hn::IfThenElse(s1, fall, hn::IfThenElse(hn::Or(s2, s3), lo, hn::IfThenElse(s4, rise, hi)));
    c.g = hn::IfThenElse(s0, rise, hn::IfThenElse(s3, fall, hn::IfThenElse(hn::Or(s4, s5), lo, hi)));
    c.b = hn::IfThenElse(hn::Or(s0, s1), lo, hn::IfThenElse(s2, rise, hn::IfThenElse(s5, fall, hi)));
    return c;
}

// c0 is a signed 16-bit red; c1, c2 are 0 ... 255.
HWY_INLINE RgbLanes rgb_lanes_from_rgb(D16 d, V16 c0, V16 c1, V16 c2)
{
    const hn::RebindToSigned<D16> di;
    const auto red = hn::Min(hn::Max(hn::BitCast(di, c0), hn::Zero(di)), hn::Set(di, 255));
    return RgbLanes{hn::BitCast(d, red), c1, c2};
}

HWY_INLINE RgbLanes rgb_lanes_from_hsv(D16 d, V16 hue, V16 saturation, V16 value)
{
    const V16 h = normalise_hue(d, hue);
    const V16 k = hn::ShiftRight<8>(hn::Mul(saturation, value));
    const V16 x = hn::ShiftRight<8>(hn::Mul(hn::And(h, hn::Set(d, 255)), k));
    const V16 m = hn::Sub(value, k);
    // Saturation 0 needs no case of its own: k = x = 0 makes every channel V.
    return by_sector(d, hn::ShiftRight<8>(h), value, hn::Sub(value, x), m, hn::Add(m, x));
}

HWY_INLINE RgbLanes rgb_lanes_from_hls(D16 d, V16 hue, V16 lightness, V16 saturation)
{
    const V16 h = normalise_hue(d, hue);
    const V16 l = lightness;
    const V16 ls = hn::ShiftRight<8>(hn::Mul(l, saturation));
    const V16 dark_top = hn::Add(l, ls);
    // Saturation 0 is grey: with Min(S, 1) in place of the 1 below, the top is
    // L on both sides, the span 0, and every channel L.
    const V16 light_top = hn::Sub(hn::Sub(hn::Add(l, saturation), ls), hn::Min(saturation, hn::Set(d, 1)));
    const V16 top = hn::IfThenElse(hn::Lt(l, hn::Set(d, 128)), dark_top, light_top);
    const V16 bottom = hn::Sub(hn::Add(l, l), top);
    const V16 span = hn::Sub(top, bottom);
    const V16 f = hn::And(h, hn::Set(d, 255));
    const V16 up = hn::Add(bottom, hn::ShiftRight<8>(hn::Mul(span, f)));
    const V16 down = hn::Add(bottom, hn::ShiftRight<8>(hn::Mul(span, hn::Sub(hn::Set(d, 255), f))));
    return by_sector(d, hn::ShiftRight<8>(h), top, down, bottom, up);
}

}  // namespace HWY_NAMESPACE
}  // namespace lumivortex
HWY_AFTER_NAMESPACE();

#endif  // include guard toggle
