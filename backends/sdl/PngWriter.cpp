/*
 * Turns RGBA rows into a complete PNG in memory and can pass it on to be written to a file. Encode
 * filters the rows into one buffer, compresses it with zlib and wraps the result in chunks; Write
 * treats an empty result as failure, so no file is written for it.
 */
#include "backends/sdl/PngWriter.h"

#include <zlib.h>

#include <cstring>

#include "engine/store/AtomicFile.h"

namespace sdl {

namespace {
// Most significant byte first, the order PNG uses for its numbers.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void Chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    // The length counts the data alone, while the checksum below covers the four type letters and
    // the data, hence start is taken after the length.
    Put32(out, static_cast<uint32_t>(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + start, static_cast<uInt>(out.size() - start));
    Put32(out, static_cast<uint32_t>(crc));
}
}  // namespace

std::vector<uint8_t> PngWriter::Encode(const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0 || width > (1 << 15) || height > (1 << 15)) return {};
    const size_t stride = static_cast<size_t>(width) * 4;
    // Each row gets the "Up" filter (difference with the row above), which compresses flat
    // and gradient pictures well; the first row is stored as it is.
    std::vector<uint8_t> raw((stride + 1) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Each row takes one byte more than its pixels, for the filter type: a picture 2 pixels
        // wide has 8 bytes of colour and 9 per row here.
        uint8_t* dst = raw.data() + static_cast<size_t>(y) * (stride + 1);
        const uint8_t* row = rgba + static_cast<size_t>(y) * stride;
        if (y == 0) {
            dst[0] = 0;
            std::memcpy(dst + 1, row, stride);
        } else {
            dst[0] = 2;
            const uint8_t* up = row - stride;
            // The difference wraps modulo 256: 10 below 250 is stored as 16, and a decoder gets
            // 266, which is 10 again.
            for (size_t i = 0; i < stride; ++i) dst[1 + i] = static_cast<uint8_t>(row[i] - up[i]);
        }
    }
    // The worst-case size; compress2 replaces zlen with the bytes really written, and the buffer
    // is cut to that.
    uLongf zlen = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> z(zlen);
    if (compress2(z.data(), &zlen, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return {};
    z.resize(zlen);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> ihdr;
    Put32(ihdr, static_cast<uint32_t>(width));
    Put32(ihdr, static_cast<uint32_t>(height));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    Chunk(out, "IHDR", ihdr);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    return out;
}

bool PngWriter::Write(const std::string& path, const uint8_t* rgba, int width, int height, std::string* error) {
    auto png = Encode(rgba, width, height);
    // Covers both refused sizes and a failed compression.
    if (png.empty()) {
        if (error) *error = "the picture cannot be encoded";
        return false;
    }
    return engine::AtomicFile::Write(path, std::string(png.begin(), png.end()), error);
}

}  // namespace sdl
