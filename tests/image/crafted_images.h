// Hand-written encoders for the image formats whose compressed forms Allegro
// does not write: BMP RLE8/RLE4, TGA run-length types 9/10/11, IFF ILBM and
// PBM with ByteRun1. The tests build valid files with them and damage them
// on purpose; the fuzz targets use them for their seeds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace crafted {

inline std::string le16(uint32_t v) { return {char(v), char(v >> 8)}; }
inline std::string le32(uint32_t v) { return le16(v) + le16(v >> 16); }
inline std::string be16(uint32_t v) { return {char(v >> 8), char(v)}; }
inline std::string be32(uint32_t v) { return be16(v >> 16) + be16(v); }

// An image of palette indices, row 0 at the top.
struct Indexed {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    uint8_t at(int x, int y) const { return pixels[(size_t)y * width + x]; }
};

// Deterministic content with runs and noise, values below `colours`.
inline Indexed pattern(int width, int height, int colours)
{
    Indexed img;
    img.width = width;
    img.height = height;
    uint32_t seed = 12345;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            seed = seed * 1103515245u + 12345u;
            bool noisy = (x / 5 + y) % 3 == 0;
            int v = noisy ? (seed >> 16) : (x / 7 + y / 3);
            img.pixels.push_back(uint8_t(v % colours));
        }
    return img;
}

// ---- BMP ---------------------------------------------------------------

// A file with a 40-byte header; `table` holds the colour table entries as
// stored (4 bytes each) and `colours_used` goes into the header as given.
inline std::string bmp_file(int width, int height, int bits, int compression, int colours_used,
                            const std::string& table, const std::string& pixels)
{
    uint32_t offset = 14 + 40 + (uint32_t)table.size();
    std::string info = le32(40) + le32(width) + le32(height) + le16(1) + le16(bits) +
                       le32(compression) + le32((uint32_t)pixels.size()) + le32(2835) +
                       le32(2835) + le32(colours_used) + le32(0);
    return "BM" + le32(offset + (uint32_t)pixels.size()) + le32(0) + le32(offset) + info + table +
           pixels;
}

inline std::string bmp_grey_table(int entries)
{
    std::string t;
    for (int i = 0; i < entries; i++) {
        uint8_t v = uint8_t(i * 255 / (entries > 1 ? entries - 1 : 1));
        t += std::string{char(v), char(255 - v), char(v / 2), 0};
    }
    return t;
}

// RLE8 or RLE4 of the rows bottom-up: runs, literal (absolute) stretches
// with their padding, an end-of-line code after each row and the
// end-of-bitmap code.
inline std::string bmp_rle(const Indexed& img, bool four_bit)
{
    std::string out;
    for (int y = img.height - 1; y >= 0; y--) {
        int x = 0;
        while (x < img.width) {
            int run = 1;
            while (x + run < img.width && run < 255 && img.at(x + run, y) == img.at(x, y))
                run++;
            if (run >= 3 || img.width - x < 3) {
                if (run < 3)
                    run = 1;
                uint8_t v = img.at(x, y);
                out += char(run);
                out += char(four_bit ? (v << 4) | v : v);
                x += run;
                continue;
            }
            int n = 0;  // literal stretch, until a run of 3 starts
            while (x + n < img.width && n < 255) {
                if (x + n + 2 < img.width && img.at(x + n, y) == img.at(x + n + 1, y) &&
                    img.at(x + n, y) == img.at(x + n + 2, y))
                    break;
                n++;
            }
            if (n < 3)
                n = img.width - x < 3 ? img.width - x : 3;
            out += char(0);
            out += char(n);
            std::string bytes;
            for (int i = 0; i < n; i++) {
                uint8_t v = img.at(x + i, y);
                if (!four_bit)
                    bytes += char(v);
                else if (i % 2 == 0)
                    bytes += char(v << 4);
                else
                    bytes.back() = char(bytes.back() | v);
            }
            if (bytes.size() % 2)
                bytes += char(0);
            out += bytes;
            x += n;
        }
        out += std::string{0, 0};
    }
    out += std::string{0, 1};
    return out;
}

// ---- TGA ---------------------------------------------------------------

// Pixels are `pixel_bytes` bytes each, rows top-down in `data`; the file is
// written bottom-up (descriptor bit 5 clear), as most writers do.
inline std::string tga_rle_rows(const std::string& data, int width, int height, int pixel_bytes)
{
    std::string out;
    auto pixel = [&](int x, int y) { return data.substr(((size_t)y * width + x) * pixel_bytes, pixel_bytes); };
    for (int y = height - 1; y >= 0; y--) {
        int x = 0;
        while (x < width) {
            int run = 1;
            while (x + run < width && run < 128 && pixel(x + run, y) == pixel(x, y))
                run++;
            if (run >= 2) {
                out += char(0x80 | (run - 1));
                out += pixel(x, y);
                x += run;
                continue;
            }
            int n = 1;
            while (x + n < width && n < 128 &&
                   !(x + n + 1 < width && pixel(x + n, y) == pixel(x + n + 1, y)))
                n++;
            out += char(n - 1);
            for (int i = 0; i < n; i++)
                out += pixel(x + i, y);
            x += n;
        }
    }
    return out;
}

inline std::string tga_header(int type, int width, int height, int bits, int map_length,
                              int map_bits)
{
    std::string h;
    h += char(0);                    // no image id
    h += char(map_length ? 1 : 0);   // colour map present
    h += char(type);
    h += le16(0) + le16(map_length) + char(map_bits);
    h += le16(0) + le16(0) + le16(width) + le16(height);
    h += char(bits);
    h += char(bits == 32 ? 8 : 0);   // alpha bits, bottom-up
    return h;
}

// ---- IFF ILBM / PBM ------------------------------------------------------

inline std::string byterun1(const std::string& row)
{
    std::string out;
    size_t i = 0;
    while (i < row.size()) {
        size_t run = 1;
        while (i + run < row.size() && run < 128 && row[i + run] == row[i])
            run++;
        if (run >= 3) {
            out += char(1 - (int)run);
            out += row[i];
            i += run;
            continue;
        }
        size_t n = 1;
        while (i + n < row.size() && n < 128 &&
               !(i + n + 2 < row.size() && row[i + n] == row[i + n + 1] && row[i + n] == row[i + n + 2]))
            n++;
        out += char(n - 1);
        out += row.substr(i, n);
        i += n;
    }
    return out;
}

inline std::string iff_chunk(const std::string& id, const std::string& content)
{
    std::string c = id + be32((uint32_t)content.size()) + content;
    if (content.size() % 2)
        c += char(0);
    return c;
}

// An ILBM with `planes` bit planes (or a PBM when `chunky`), optionally with
// a mask plane, raw or ByteRun1, and a grey CMAP of 2^planes entries.
inline std::string lbm_file(const Indexed& img, bool chunky, int planes, bool compress,
                            bool mask_plane = false)
{
    int row_bytes = chunky ? img.width + (img.width & 1) : (img.width + 15) / 16 * 2;
    std::string bmhd = be16(img.width) + be16(img.height) + be16(0) + be16(0);
    bmhd += char(planes);
    bmhd += char(mask_plane ? 1 : 0);
    bmhd += char(compress ? 1 : 0);
    bmhd += char(0);
    bmhd += be16(0);
    bmhd += char(10);
    bmhd += char(11);
    bmhd += be16(img.width) + be16(img.height);
    std::string cmap;
    for (int i = 0; i < (1 << planes); i++)
        cmap += std::string{char(i * 255 / ((1 << planes) - 1)), char(i * 7), char(255 - i)};
    std::string body;
    for (int y = 0; y < img.height; y++) {
        std::vector<std::string> rows;
        if (chunky) {
            std::string row(row_bytes, '\0');
            for (int x = 0; x < img.width; x++)
                row[x] = char(img.at(x, y));
            rows.push_back(row);
        } else {
            for (int p = 0; p < planes + (mask_plane ? 1 : 0); p++) {
                std::string row(row_bytes, '\0');
                for (int x = 0; x < img.width; x++) {
                    bool bit = p == planes ? true : ((img.at(x, y) >> p) & 1);
                    if (bit)
                        row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
                }
                rows.push_back(row);
            }
        }
        for (const std::string& row : rows)
            body += compress ? byterun1(row) : row;
    }
    std::string form = std::string(chunky ? "PBM " : "ILBM") + iff_chunk("BMHD", bmhd) +
                       iff_chunk("CMAP", cmap) + iff_chunk("BODY", body);
    return "FORM" + be32((uint32_t)form.size()) + form;
}

// ---- JPEG -------------------------------------------------------------------

inline std::string jpeg_segment(uint8_t marker, const std::string& content)
{
    return std::string{'\xff', char(marker)} + be16((uint32_t)content.size() + 2) + content;
}

// A 16x16 grey baseline JPEG: one DC and one AC table of a single 1-bit code
// (difference 0, end of block), so every block is two 0 bits. `frame_ids`
// and `scan_ids` are the component ids of the frame and of its one scan.
inline std::string jpeg_file(const std::string& frame_ids, const std::string& scan_ids)
{
    std::string jfif = std::string("JFIF\0", 5) + std::string{1, 1, 0} + be16(1) + be16(1) + std::string(2, '\0');
    std::string dqt = std::string(1, '\0') + std::string(64, '\1');
    std::string sof = std::string(1, 8) + be16(16) + be16(16) + char(frame_ids.size());
    for (char id : frame_ids)
        sof += std::string{id, 0x11, 0};
    std::string counts = std::string(1, 1) + std::string(15, '\0');
    std::string dht = std::string(1, 0x00) + counts + std::string(1, 0) +  // DC 0: one code, category 0
                      std::string(1, 0x10) + counts + std::string(1, 0);   // AC 0: one code, end of block
    std::string sos = std::string(1, char(scan_ids.size()));
    for (char id : scan_ids)
        sos += std::string{id, 0x00};
    sos += std::string{0, 63, 0};
    return std::string("\xff\xd8", 2) + jpeg_segment(0xE0, jfif) + jpeg_segment(0xDB, dqt) +
           jpeg_segment(0xC0, sof) + jpeg_segment(0xC4, dht) + jpeg_segment(0xDA, sos) +
           std::string(8, '\0') + "\xff\xd9";
}

// ---- Files that make Allegro's readers leave their buffers ------------------

struct NamedFile {
    std::string name, content;
};

// One small file per kind of overflow: a run or literal stretch that runs
// past its row and the image, a jump below the image, colour tables larger
// than a palette, a mask plane the reader does not know, and sizes that are
// absurd or that wrap an allocation.
inline std::vector<NamedFile> hostile_files()
{
    std::vector<NamedFile> files;
    auto tga = [&](const std::string& name, int type, int bits, int map_length, int map_bits,
                   const std::string& map) {
        int pb = (bits + 7) / 8;
        std::string pixel(pb, '\x07'), body;
        body += char(0x83) + pixel;                     // row 0: a run of 4
        body += char(0xFF) + pixel;                     // row 1: a run of 128
        files.push_back({name, tga_header(type, 4, 2, bits, map_length, map_bits) + map + body});
    };
    std::string map24(3 * 16, '\x10');
    tga("rle8_mapped_run.tga", 9, 8, 16, 24, map24);
    tga("rle8_grey_run.tga", 11, 8, 0, 0, "");
    tga("rle16_run.tga", 10, 16, 0, 0, "");
    tga("rle24_run.tga", 10, 24, 0, 0, "");
    tga("rle32_run.tga", 10, 32, 0, 0, "");
    {
        std::string body = char(0x83) + std::string(4, '\x01') + char(0x7F) + std::string(128 * 4, '\x02');
        files.push_back({"rle32_literal.tga", tga_header(10, 4, 2, 32, 0, 0) + body});
        std::string map15, raw(8, '\x01');
        for (int i = 0; i < 16; i++)
            map15 += std::string{char(i * 16), char(i * 16 + 40)};
        Indexed img = pattern(37, 23, 16);
        std::string rows(img.pixels.begin(), img.pixels.end());
        files.push_back({"map15.tga", tga_header(9, 37, 23, 8, 16, 15) + map15 + tga_rle_rows(rows, 37, 23, 1)});
        std::string map_big(3 * 300, '\x10');
        files.push_back({"map300.tga", tga_header(1, 4, 2, 8, 300, 24) + map_big + raw});
    }

    std::string table = bmp_grey_table(256), table16 = bmp_grey_table(16);
    std::string row0 = std::string{4, 7, 0, 0};
    files.push_back({"rle8_run.bmp", bmp_file(4, 2, 8, 1, 0, table, row0 + std::string{'\xff', 7, 0, 1})});
    files.push_back({"rle8_literal.bmp",
                     bmp_file(4, 2, 8, 1, 0, table, row0 + std::string{0, '\xfe'} + std::string(254, 3) + std::string{0, 1})});
    files.push_back({"rle8_jump.bmp",
                     bmp_file(4, 2, 8, 1, 0, table, std::string{0, 2, 0, 40, 4, 7, 0, 1})});
    files.push_back({"rle8_no_end.bmp", bmp_file(4, 2, 8, 1, 0, table, row0)});
    files.push_back({"rle4_run.bmp", bmp_file(4, 2, 4, 2, 0, table16, row0 + std::string{'\xff', 0x77, 0, 1})});
    files.push_back({"rle4_literal.bmp",
                     bmp_file(4, 2, 4, 2, 0, table16, row0 + std::string{0, '\xfe'} + std::string(127, 3) + std::string{0, 0, 1})});
    {
        std::string big_table = bmp_grey_table(300);
        files.push_back({"table300.bmp", bmp_file(4, 2, 8, 0, 0, big_table, std::string(8, 1))});
        files.push_back({"huge.bmp", bmp_file(40000, 40000, 8, 1, 0, table, std::string{0, 1})});
        files.push_back({"wrapping.bmp", bmp_file(32768, 32768, 32, 0, 0, "", std::string(64, 0))});
    }

    {
        Indexed small = pattern(16, 2, 2);
        std::string ilbm = lbm_file(small, false, 1, true);
        // Replace the body: row 0 is fine, row 1 repeats a byte 128 times.
        std::string body = std::string{1, '\xaa', '\xaa'} + std::string{'\x81', '\xaa'};
        size_t at = ilbm.find("BODY");
        ilbm = ilbm.substr(0, at) + iff_chunk("BODY", body);
        ilbm.replace(4, 4, be32((uint32_t)ilbm.size() - 8));
        files.push_back({"byterun1_run.lbm", ilbm});

        std::string literal = std::string{1, '\xaa', '\xaa'} + std::string{127} + std::string(128, '\x55');
        std::string ilbm2 = lbm_file(small, false, 1, true);
        ilbm2 = ilbm2.substr(0, ilbm2.find("BODY")) + iff_chunk("BODY", literal);
        ilbm2.replace(4, 4, be32((uint32_t)ilbm2.size() - 8));
        files.push_back({"byterun1_literal.lbm", ilbm2});

        Indexed chunky = pattern(4, 2, 256);
        std::string pbm = lbm_file(chunky, true, 8, true);
        std::string pbm_body = std::string{3, 1, 2, 3, 4} + std::string{'\x81', 5};
        pbm = pbm.substr(0, pbm.find("BODY")) + iff_chunk("BODY", pbm_body);
        pbm.replace(4, 4, be32((uint32_t)pbm.size() - 8));
        files.push_back({"byterun1_chunky.lbm", pbm});

        files.push_back({"odd_width_chunky.lbm", lbm_file(pattern(37, 23, 256), true, 8, true)});
        files.push_back({"mask_plane.lbm", lbm_file(pattern(37, 23, 16), false, 4, true, true)});
        // Rows of 37 bit-plane pixels fill 5 bytes: the reader reads past the bitmap.
        files.push_back({"odd_row_bytes_planes.lbm", lbm_file(pattern(37, 23, 16), false, 4, false)});

        std::string cmap_big = lbm_file(small, false, 1, false);
        size_t cm = cmap_big.find("CMAP");
        cmap_big = cmap_big.substr(0, cm) + iff_chunk("CMAP", std::string(900, '\x20')) +
                   cmap_big.substr(cmap_big.find("BODY"));
        cmap_big.replace(4, 4, be32((uint32_t)cmap_big.size() - 8));
        files.push_back({"cmap300.lbm", cmap_big});

        // A CMAP of 7 bytes: the reader takes two colours and then reads
        // the seventh byte, the pad and "BODY" as a chunk of 1.1 GB to skip.
        std::string cmap_odd = lbm_file(small, false, 1, false);
        cm = cmap_odd.find("CMAP");
        cmap_odd = cmap_odd.substr(0, cm) + iff_chunk("CMAP", std::string(7, '\x20')) +
                   cmap_odd.substr(cmap_odd.find("BODY"));
        cmap_odd.replace(4, 4, be32((uint32_t)cmap_odd.size() - 8));
        files.push_back({"cmap_misaligned.lbm", cmap_odd});
    }

    // JPGalleg decodes a sequential scan as every component, and knows them
    // only by the ids 1, 2 and 3: the tables it would use were never set.
    files.push_back({"one_of_three_components.jpg", jpeg_file("\1\2\3", "\1")});
    files.push_back({"component_ids_from_0.jpg", jpeg_file(std::string("\0\1\2", 3), std::string("\0\1\2", 3))});
    return files;
}

}  // namespace crafted
