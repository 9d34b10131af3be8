// The field on byte vectors, for every SIMD target, with the target picked
// at run time. The fold is computed, not looked up.
#include "plasma/field_rows.h"

#include <cstddef>
#include <cstring>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "plasma/field_rows.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/cache_control.h>
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace lumivortex {
namespace HWY_NAMESPACE {

#if HWY_TARGET == HWY_SCALAR
// Highway's one-lane target, for processors without SSSE3 (GCC 12.2 has no
// working 128-bit emulation): the reference itself.
void sum_field_rows_vectors(const FieldRows& rows)
{
    sum_field_rows_reference(rows);
}
#else

namespace hn = hwy::HWY_NAMESPACE;

template <bool FOLDS>
HWY_INLINE void batch(const FieldRows& rows, const uint8_t* d0, const uint8_t* s1, const uint8_t* s2,
                      const uint8_t* s3, uint8_t* out)
{
    const hn::ScalableTag<uint8_t> d;
    const hn::ScalableTag<int8_t> di;
    const hn::Repartition<uint16_t, decltype(d)> d16;
    auto v = hn::Add(hn::Add(hn::LoadU(d, d0), hn::LoadU(d, s1)), hn::Add(hn::LoadU(d, s2), hn::LoadU(d, s3)));
    v = hn::Add(v, hn::Set(d, rows.roll));
    if (FOLDS) {
        // Triangle t = 2v below 128, 511 - 2v from 128: with m all ones from
        // 128, t = 2 (v ^ m) + (m & 1).
        const auto m = hn::BitCast(d, hn::BroadcastSignBit(hn::BitCast(di, v)));
        const auto u = hn::Xor(v, m);
        const auto t = hn::Add(hn::Add(u, u), hn::And(m, hn::Set(d, 1)));
        // (t x intensity) >> 8 for the even and odd bytes in 16-bit lanes.
        const auto t16 = hn::BitCast(d16, t);
        const auto scale = hn::Set(d16, rows.intensity);
        const auto even = hn::ShiftRight<8>(hn::Mul(hn::And(t16, hn::Set(d16, 0xFF)), scale));
        const auto odd = hn::And(hn::Mul(hn::ShiftRight<8>(t16), scale), hn::Set(d16, 0xFF00));
        v = hn::Add(hn::BitCast(d, hn::Or(even, odd)), hn::Set(d, rows.base));
    }
    hn::StoreU(v, d, out);
}

// The same place one row further down in each window: every row of a window
// starts a new stretch of its table, which the processor's prefetcher would
// only find after a few misses. Made as an integer, since below the last row
// it may lie past the table's end.
HWY_INLINE void prefetch_next_row(const uint8_t* w, size_t stride)
{
    hwy::Prefetch(reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(w) + stride));
}

template <bool FOLDS>
void rows_with(const FieldRows& rows)
{
    const hn::ScalableTag<uint8_t> d;
    const size_t n = hn::Lanes(d);
    const size_t width = (size_t)rows.width;
    for (int y = 0; y < rows.height; y++) {
        const size_t at = (size_t)y * rows.window_stride;
        const uint8_t* w0 = rows.window[0] + at;
        const uint8_t* w1 = rows.window[1] + at;
        const uint8_t* w2 = rows.window[2] + at;
        const uint8_t* w3 = rows.window[3] + at;
        uint8_t* out = rows.field + (size_t)y * width;
        size_t x = 0;
        const size_t stride = (size_t)rows.window_stride;
        for (; x + n <= width; x += n) {
            for (size_t k = 0; k < n; k += 64) {
                prefetch_next_row(w0 + x + k, stride);
                prefetch_next_row(w1 + x + k, stride);
                prefetch_next_row(w2 + x + k, stride);
                prefetch_next_row(w3 + x + k, stride);
            }
            batch<FOLDS>(rows, w0 + x, w1 + x, w2 + x, w3 + x, out + x);
        }
        if (x == width)
            continue;
        // The row's end through buffers of a whole batch.
        const size_t rest = width - x;
        uint8_t in[4][hn::MaxLanes(d)] = {};
        uint8_t last[hn::MaxLanes(d)];
        memcpy(in[0], w0 + x, rest);
        memcpy(in[1], w1 + x, rest);
        memcpy(in[2], w2 + x, rest);
        memcpy(in[3], w3 + x, rest);
        batch<FOLDS>(rows, in[0], in[1], in[2], in[3], last);
        memcpy(out + x, last, rest);
    }
}

void sum_field_rows_vectors(const FieldRows& rows)
{
    if (rows.folds)
        rows_with<true>(rows);
    else
        rows_with<false>(rows);
}

#endif  // HWY_TARGET

}  // namespace HWY_NAMESPACE
}  // namespace lumivortex
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace lumivortex {
HWY_EXPORT(sum_field_rows_vectors);
}  // namespace lumivortex

void sum_field_rows(const FieldRows& rows)
{
    using namespace lumivortex;  // the static-only build names N_<target>:: unqualified
    HWY_DYNAMIC_DISPATCH(sum_field_rows_vectors)(rows);
}
#endif
