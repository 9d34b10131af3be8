// JPEG: the marker segments around the entropy-coded data. JPGalleg trusts
// the tables they define; a Huffman table that is not a prefix code, or a
// segment that refers to a table or component that was never defined, makes
// it write where it should not. Every segment is checked as a decoder that
// refuses bad tables would check it, and as JPGalleg will use it: it knows
// components only by the ids 1 (luminance), 2 and 3 (chrominance), keeps one
// table pointer per kind from scan to scan and from file to file, and decodes
// a sequential frame's first scan as all of its components with both tables.
#include "image/image_file_checks.h"

namespace {

struct JpegState {
    bool frame = false, progressive = false;
    int components = 0;
    uint8_t component_id[4] = {};
    uint8_t component_table[4] = {};
    bool quant_defined[4] = {};
    bool dc_defined[4] = {}, ac_defined[4] = {};
};

bool quant_tables_ok(JpegState& st, const uint8_t* p, size_t n)
{
    while (n > 0) {
        int precision = p[0] >> 4, id = p[0] & 15;
        size_t bytes = precision == 0 ? 64 : 128;
        if (precision > 1 || id > 3 || n < 1 + bytes)
            return false;
        st.quant_defined[id] = true;
        p += 1 + bytes;
        n -= 1 + bytes;
    }
    return true;
}

bool huffman_tables_ok(JpegState& st, const uint8_t* p, size_t n)
{
    while (n > 0) {
        if (n < 17)
            return false;
        int table_class = p[0] >> 4, id = p[0] & 15;
        if (table_class > 1 || id > 3)
            return false;
        size_t values = 0;
        uint32_t code = 0;
        for (int length = 1; length <= 16; length++) {
            values += p[length];
            code += p[length];
            // The next free code must still fit the length (all-ones unused).
            if (p[length] && code >= (1u << length))
                return false;
            code <<= 1;
        }
        if (values == 0 || values > 256 || n < 17 + values)
            return false;
        for (size_t i = 0; i < values; i++) {
            uint8_t v = p[17 + i];
            if (table_class == 0 ? v > 11 : (v & 15) > 10)
                return false;
        }
        (table_class == 0 ? st.dc_defined : st.ac_defined)[id] = true;
        p += 17 + values;
        n -= 17 + values;
    }
    return true;
}

bool frame_ok(JpegState& st, bool progressive, const uint8_t* p, size_t n, long max_pixels)
{
    if (st.frame || n < 6)
        return false;
    int count = p[5];
    if (p[0] != 8 || (count != 1 && count != 3) || n != 6 + 3 * (size_t)count)
        return false;
    if (!image_size_is_sane(read_be16(p + 3), read_be16(p + 1), max_pixels))
        return false;
    for (int c = 0; c < count; c++) {
        const uint8_t* comp = p + 6 + 3 * c;
        int h = comp[1] >> 4, v = comp[1] & 15;
        if (h < 1 || h > 4 || v < 1 || v > 4 || comp[2] > 3 || comp[0] < 1 || comp[0] > count)
            return false;
        for (int k = 0; k < c; k++)
            if (st.component_id[k] == comp[0])
                return false;
        st.component_id[c] = comp[0];
        st.component_table[c] = comp[2];
    }
    st.components = count;
    st.frame = true;
    st.progressive = progressive;
    return true;
}

bool scan_ok(const JpegState& st, const uint8_t* p, size_t n)
{
    if (!st.frame || n < 1)
        return false;
    int count = p[0];
    if (count < 1 || count > st.components || n != 4 + 2 * (size_t)count)
        return false;
    int start = p[1 + 2 * count], end = p[2 + 2 * count], approx = p[3 + 2 * count];
    if (start > end || end > 63 || (approx >> 4) > 13 || (approx & 15) > 13)
        return false;
    // A first DC pass codes with the DC table, every pass past DC with the
    // AC table; a sequential scan is all the frame's components, with both.
    bool needs_dc = start == 0 && (approx >> 4) == 0, needs_ac = end > 0;
    if (!st.progressive) {
        if (count != st.components)
            return false;
        needs_dc = needs_ac = true;
    }
    for (int c = 0; c < count; c++) {
        const uint8_t* sel = p + 1 + 2 * c;
        int found = -1;
        for (int k = 0; k < st.components; k++)
            if (st.component_id[k] == sel[0])
                found = k;
        int dc = sel[1] >> 4, ac = sel[1] & 15;
        if (found < 0 || dc > 3 || ac > 3 || !st.quant_defined[st.component_table[found]])
            return false;
        if ((needs_dc && !st.dc_defined[dc]) || (needs_ac && !st.ac_defined[ac]))
            return false;
    }
    return true;
}

}  // namespace

bool jpg_bytes_are_safe(const uint8_t* data, size_t size, long max_pixels)
{
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return true;  // not a JPEG: the reader refuses it by itself
    JpegState st;
    size_t pos = 2;
    bool in_scan = false;
    while (pos + 2 <= size) {
        if (data[pos] != 0xFF) {
            if (!in_scan)
                return false;
            pos++;
            continue;
        }
        uint8_t marker = data[pos + 1];
        if (marker == 0xFF) {  // fill byte
            pos++;
            continue;
        }
        if (marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            pos += 2;  // stuffed byte, restart marker, or a marker without length
            continue;
        }
        if (marker == 0xD9)
            return st.frame;
        if (marker == 0xD8)
            return false;
        in_scan = false;
        if (pos + 4 > size)
            return false;
        size_t length = read_be16(data + pos + 2);
        if (length < 2 || pos + 2 + length > size)
            return false;
        const uint8_t* p = data + pos + 4;
        size_t n = length - 2;
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                     marker != 0xCC;
        bool ok = true;
        if (frame)
            ok = frame_ok(st, marker == 0xC2, p, n, max_pixels);
        else if (marker == 0xC4)
            ok = huffman_tables_ok(st, p, n);
        else if (marker == 0xDB)
            ok = quant_tables_ok(st, p, n);
        else if (marker == 0xDD)
            ok = n == 2;
        else if (marker == 0xDA) {
            ok = scan_ok(st, p, n);
            in_scan = true;
        }
        if (!ok)
            return false;
        pos += 2 + length;
    }
    // Ran out of data: the reader fills the rest, as for any truncated file,
    // once a frame and a scan have been seen.
    return st.frame;
}
