// The vector field rows against the scalar reference, on every SIMD target.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "plasma/field_rows.h"
#include "vector_targets.h"

namespace {

class FieldRowsOnTargets : public VectorTargets {};

// Random tables and windows, odd widths, every kind of fold.
TEST_P(FieldRowsOnTargets, MatchTheReference)
{
    std::mt19937 random(3);
    const int stride = 97;
    std::vector<uint8_t> tables(4 * stride * 40);
    for (uint8_t& t : tables)
        t = (uint8_t)random();
    for (int round = 0; round < 200; round++) {
        FieldRows rows;
        rows.width = 1 + (int)(random() % 90);
        rows.height = 1 + (int)(random() % 6);
        rows.window_stride = stride;
        for (int n = 0; n < 4; n++)
            rows.window[n] = tables.data() + (size_t)n * stride * 40 + random() % (stride - rows.width + 1) +
                             (random() % 30) * stride;
        rows.roll = (uint8_t)random();
        rows.folds = round % 3 != 0;
        rows.base = (uint8_t)random();
        // The ends of the intensity range as well as values between.
        rows.intensity = round % 5 == 0 ? 0 : round % 5 == 1 ? 255 : (uint8_t)random();
        const size_t size = (size_t)rows.width * rows.height;
        std::vector<uint8_t> expected(size + 8, 0x5A), actual(size + 8, 0x5A);
        rows.field = expected.data();
        sum_field_rows_reference(rows);
        rows.field = actual.data();
        sum_field_rows(rows);
        ASSERT_EQ(expected, actual) << "width " << rows.width << ", height " << rows.height << ", folds "
                                    << rows.folds << ", intensity " << (int)rows.intensity;
    }
}

INSTANTIATE_FOR_VECTOR_TARGETS(FieldRowsOnTargets);

}  // namespace
