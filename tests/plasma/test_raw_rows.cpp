// Raw lines, in the caches and written past them, against the pairs of the
// packed table, on every SIMD target: lines long enough for whole aligned
// vectors, two lines whole vectors apart or not, starts at every offset
// within a vector, and 24-bpp lines longer than the buffer they are built in.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "plasma/packed_pixels.h"
#include "plasma/raw_rows.h"
#include "vector_targets.h"

namespace {

class RawRows : public VectorTargets {};

TEST_P(RawRows, BothLinesHoldEveryPair)
{
    struct LineCase {
        int cols;
        int gap;  // bytes from the first line to the second
    };
    const LineCase cases[] = {{200, 1024}, {320, 2048}, {201, 1024 + 8}, {333, 2048 + 4}, {8200, 65536}};
    std::mt19937 random(23);
    std::vector<uint8_t> table(1024);
    for (uint8_t& t : table)
        t = (uint8_t)random();
    std::vector<uint8_t> stream_line(RAW_STREAM_LINE_BYTES);
    for (int depth : {8, 15, 16, 24, 32})
        for (bool through_table : {false, true}) {
            PackedPixels packed;
            pack_pixels(&packed, depth, table.data(), through_table, depth == 24 && through_table);
            const int bytes = (depth + 7) / 8;
            for (const LineCase& c : cases)
                for (int start = 0; start < 64; start += bytes == 3 ? 5 : 8) {
                    std::vector<uint8_t> samples((size_t)(c.cols + 1) / 2);
                    for (uint8_t& s : samples)
                        s = (uint8_t)random();
                    // Pixel x is pixel x & 1 of the pair of sample x >> 1.
                    std::vector<uint8_t> line((size_t)c.cols * bytes);
                    for (int x = 0; x < c.cols; x++)
                        memcpy(&line[(size_t)x * bytes],
                               reinterpret_cast<const uint8_t*>(&packed.pair[samples[x >> 1]]) + (x & 1) * bytes,
                               bytes);
                    // Both lines in one buffer aligned to 64, with guard bytes.
                    const size_t size = (size_t)start + c.gap + line.size() + 64;
                    std::vector<uint8_t> storage(size + 64, 0xA5);
                    uint8_t* base = storage.data() + (64 - reinterpret_cast<uintptr_t>(storage.data()) % 64);
                    std::vector<uint8_t> expected(base, base + size);
                    memcpy(&expected[start], line.data(), line.size());
                    memcpy(&expected[start + c.gap], line.data(), line.size());
                    for (bool stream : {false, true}) {
                        memset(base, 0xA5, size);
                        write_raw_lines(packed, samples.data(), c.cols, base + start, base + start + c.gap, stream,
                                        stream_line.data());
                        ASSERT_EQ(0, memcmp(expected.data(), base, size))
                            << "depth " << depth << ", table " << through_table << ", " << c.cols
                            << " pixels, gap " << c.gap << ", start " << start << ", stream " << stream;
                    }
                }
        }
}

INSTANTIATE_FOR_VECTOR_TARGETS(RawRows);

}  // namespace
