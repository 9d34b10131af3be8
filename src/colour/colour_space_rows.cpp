// Colour-space rows on vectors for every SIMD target, with the target picked
// at run time.
//
// From RGB, with d the highest channel less the lowest: the hue, scaled by
// 255.83333, is (6d x sector + step) / d x 25583333 / 100000, which is never
// a half but for 0 (2 x 5^5 would have to divide the step), and lies at
// least 2e-8 from one: double precision gives the scalar form's bytes. The
// HLS lightness is the single-precision (highest + lowest) / 510 in both.
// The saturation 255 d / den can be exactly a half, where the scalar form's
// extended-precision rounding decides: those pixels (about 1.5 % of all
// colours) are converted by it.
#include "colour/colour_space_rows.h"

#include <cstring>

#include "colour/colour_space_image.h"
#include "settings/settings.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "colour/colour_space_rows.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "colour/rgb_vectors-inl.h"

HWY_BEFORE_NAMESPACE();
namespace lumivortex {
namespace HWY_NAMESPACE {

#if HWY_TARGET == HWY_SCALAR
// Highway's one-lane target, for processors without SSSE3 (GCC 12.2 has no
// working 128-bit emulation): the references themselves.
void rgb_row_to_words_vectors(const uint32_t* rgb, size_t count, int colour_space, uint32_t* words)
{
    rgb_row_to_words_reference(rgb, count, colour_space, words);
}

void split_words_vectors(const uint32_t* words, size_t count, int colour_space, uint16_t* hue_parts,
                         uint16_t* channels12)
{
    split_words_reference(words, count, colour_space, hue_parts, channels12);
}
#else

using D64 = hn::ScalableTag<double>;
using DI = hn::Rebind<int32_t, D64>;
using DF = hn::Rebind<float, D64>;

// One batch of Lanes(D64) pixels into words, HSV or HLS.
template <int SPACE>
HWY_INLINE void words_batch(const uint32_t* rgb, uint32_t* words)
{
    const D64 d64;
    const DI di;
    const DF df;
    const auto v = hn::LoadU(di, reinterpret_cast<const int32_t*>(rgb));
    const auto byte = hn::Set(di, 255);
    const auto r = hn::And(hn::ShiftRight<16>(v), byte);
    const auto g = hn::And(hn::ShiftRight<8>(v), byte);
    const auto b = hn::And(v, byte);
    const auto hi = hn::Max(hn::Max(r, g), b);
    const auto lo = hn::Min(hn::Min(r, g), b);
    const auto delta = hn::Sub(hi, lo);

    // The step into the sector, and 6d x the sector: red wins ties over
    // green, green over blue; a negative step under red is in the last sector.
    const auto red_top = hn::Eq(r, hi);
    const auto green_top = hn::AndNot(red_top, hn::Eq(g, hi));
    const auto step = hn::IfThenElse(red_top, hn::Sub(g, b), hn::IfThenElse(green_top, hn::Sub(b, r), hn::Sub(r, g)));
    const auto sector = hn::IfThenElse(red_top, hn::IfThenElseZero(hn::Lt(step, hn::Zero(di)), hn::Set(di, 6)),
                                       hn::IfThenElse(green_top, hn::Set(di, 2), hn::Set(di, 4)));
    // A grey has step and delta 0: hue 0 through a divisor of 1.
    const auto delta_d = hn::PromoteTo(d64, delta);
    const auto divisor = hn::PromoteTo(d64, hn::Max(delta, hn::Set(di, 1)));
    const auto sixths = hn::MulAdd(hn::PromoteTo(d64, sector), delta_d, hn::PromoteTo(d64, step));
    const auto half = hn::Set(d64, 0.5);
    const auto hue = hn::DemoteTo(di, hn::Add(hn::Div(hn::Mul(sixths, hn::Set(d64, 255.83333)), divisor), half));

    hn::Vec<DI> c1, c2, den;
    if constexpr (SPACE == ColourSpaceHSV) {
        den = hi;
        c2 = hi;
    } else {
        const auto sum = hn::Add(hi, lo);
        const auto l = hn::Div(hn::ConvertTo(df, sum), hn::Set(df, 510.0f));
        c1 = hn::DemoteTo(di, hn::MulAdd(hn::PromoteTo(d64, l), hn::Set(d64, 255.0), half));
        den = hn::IfThenElse(hn::Gt(sum, byte), hn::Sub(hn::Set(di, 510), sum), sum);
    }
    const auto q = hn::Div(hn::Mul(delta_d, hn::Set(d64, 255.0)), hn::PromoteTo(d64, hn::Max(den, hn::Set(di, 1))));
    const auto saturation = hn::DemoteTo(di, hn::Add(q, half));
    if constexpr (SPACE == ColourSpaceHSV)
        c1 = saturation;
    else
        c2 = saturation;
    const auto word = hn::Or(hn::ShiftLeft<16>(hue), hn::Or(hn::ShiftLeft<8>(c1), c2));
    hn::StoreU(word, di, reinterpret_cast<int32_t*>(words));

    const auto tie = hn::Eq(hn::Sub(q, hn::Floor(q)), half);
    if (HWY_UNLIKELY(!hn::AllFalse(d64, tie))) {
        HWY_ALIGN double quotients[hn::MaxLanes(d64)];
        hn::Store(q, d64, quotients);
        for (size_t i = 0; i < hn::Lanes(d64); i++) {
            if (quotients[i] - (double)(int)quotients[i] == 0.5)
                rgb_row_to_words_reference(rgb + i, 1, SPACE, words + i);
        }
    }
}

template <int SPACE>
void words_in(const uint32_t* rgb, size_t count, uint32_t* words)
{
    const D64 d64;
    const size_t n = hn::Lanes(d64);
    size_t x = 0;
    for (; x + n <= count; x += n)
        words_batch<SPACE>(rgb + x, words + x);
    if (x == count)
        return;
    HWY_ALIGN uint32_t in[hn::MaxLanes(d64)] = {};
    HWY_ALIGN uint32_t out[hn::MaxLanes(d64)];
    memcpy(in, rgb + x, (count - x) * sizeof(uint32_t));
    words_batch<SPACE>(in, out);
    memcpy(words + x, out, (count - x) * sizeof(uint32_t));
}

void rgb_row_to_words_vectors(const uint32_t* rgb, size_t count, int colour_space, uint32_t* words)
{
    switch (colour_space) {
    case ColourSpaceRGB:
        for (size_t x = 0; x < count; x++)
            words[x] = rgb[x] & 0xFFFFFF;
        break;
    case ColourSpaceHSV: words_in<ColourSpaceHSV>(rgb, count, words); break;
    case ColourSpaceHLS: words_in<ColourSpaceHLS>(rgb, count, words); break;
    default: memset(words, 0, count * sizeof(uint32_t)); break;
    }
}

// The hue's parts (hue_parts_of) of any 16-bit hues.
HWY_INLINE V16 hue_parts_batch(D16 d, V16 hue, bool hls)
{
    // turned_hue is (hue + 512) mod 1536; the hue itself lies 512 below.
    const V16 t = turned_hue(d, hue);
    const V16 h = hn::IfThenElse(hn::Lt(t, hn::Set(d, 512)), hn::Add(t, hn::Set(d, 1024)), hn::Sub(t, hn::Set(d, 512)));
    const V16 sector = hn::ShiftRight<8>(h);
    V16 weight = hn::And(h, hn::Set(d, 255));
    // HLS counts the weight down in the odd sectors: 255 - w is w ^ 255.
    if (hls)
        weight = hn::Xor(weight, hn::And(hn::Sub(hn::Zero(d), hn::And(sector, hn::Set(d, 1))), hn::Set(d, 255)));
    return hn::Or(hn::ShiftLeft<9>(sector), hn::Or(hn::Set(d, 0x100), weight));
}

void split_words_vectors(const uint32_t* words, size_t count, int colour_space, uint16_t* hue_parts,
                         uint16_t* channels12)
{
    const D16 d;
    const size_t n = hn::Lanes(d);
    const bool hls = colour_space == ColourSpaceHLS;
    size_t x = 0;
    for (; x + n <= count; x += n) {
        V16 low, high;
        hn::LoadInterleaved2(d, reinterpret_cast<const uint16_t*>(words + x), low, high);
        hn::StoreU(hn::Xor(low, hn::Set(d, 0x8080)), d, channels12 + x);
        hn::StoreU(hue_parts_batch(d, high, hls), d, hue_parts + x);
    }
    split_words_reference(words + x, count - x, colour_space, hue_parts + x, channels12 + x);
}

#endif  // HWY_TARGET

}  // namespace HWY_NAMESPACE
}  // namespace lumivortex
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace lumivortex {
HWY_EXPORT(rgb_row_to_words_vectors);
HWY_EXPORT(split_words_vectors);
}  // namespace lumivortex

void rgb_row_to_words(const uint32_t* rgb, size_t count, int colour_space, uint32_t* words)
{
    using namespace lumivortex;  // the static-only build names N_<target>:: unqualified
    HWY_DYNAMIC_DISPATCH(rgb_row_to_words_vectors)(rgb, count, colour_space, words);
}

void split_words(const uint32_t* words, size_t count, int colour_space, uint16_t* hue_parts, uint16_t* channels12)
{
    using namespace lumivortex;
    HWY_DYNAMIC_DISPATCH(split_words_vectors)(words, count, colour_space, hue_parts, channels12);
}
#endif
