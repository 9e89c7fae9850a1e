/*
 * Supplies the byte-level helpers of the artwork tools: a seeded xorshift generator, little-endian
 * writers, 2x2 alpha-aware downsampling, encoders for 24-bit BMP, mipmapped 32-bit texture BMP and
 * multi-image ICO, and a checked file writer. The encoders build whole files in memory for
 * WriteFile to store. CWaterField gathers beads and rods into per-pixel height, cover and radius
 * layers, and Normal turns the heights into surface slopes.
 */
#include "BmpWriter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace dzx {

// A zero state would stay zero under xorshift, so seed 0 is replaced by a fixed nonzero value.
CRng::CRng(uint64_t seed) : m_nState(seed ? seed : 0x9E3779B97F4A7C15ull) {}

uint64_t CRng::Next() {
    m_nState ^= m_nState >> 12;
    m_nState ^= m_nState << 25;
    m_nState ^= m_nState >> 27;
    // The shift-xor steps scramble the state; the multiply only mixes the returned value, not the
    // stored state.
    return m_nState * 0x2545F4914F6CDD1Dull;
}

// Keeps the top 53 bits and scales them into [0, 1).
double CRng::Uniform() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }

double CRng::Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

int CRng::Below(int n) { return n <= 0 ? 0 : int(Next() % uint64_t(n)); }

// Low byte first, as BMP and ICO headers store numbers.
void PutU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

CImageRgba Downsample(const CImageRgba& src) {
    // Halves each side, never below 1, reading columns 2x and 2x+1: a 5-wide source gives 2
    // columns from its first 4, and a 1-pixel side repeats through the min clamps.
    CImageRgba dst(std::max(1, src.w / 2), std::max(1, src.h / 2));
    for (int y = 0; y < dst.h; ++y) {
        for (int x = 0; x < dst.w; ++x) {
            uint32_t sa = 0, sr = 0, sg = 0, sb = 0;  // alpha-weighted sums
            uint32_t pr = 0, pg = 0, pb = 0;          // plain sums
            for (int j = 0; j < 2; ++j) {
                for (int i = 0; i < 2; ++i) {
                    const CRgba8& p = src.At(std::min(src.w - 1, 2 * x + i), std::min(src.h - 1, 2 * y + j));
                    sa += p.a;
                    sr += uint32_t(p.r) * p.a;
                    sg += uint32_t(p.g) * p.a;
                    sb += uint32_t(p.b) * p.a;
                    pr += p.r;
                    pg += p.g;
                    pb += p.b;
                }
            }
            CRgba8& d = dst.At(x, y);
            // Colour is averaged by alpha so transparent neighbours do not pull edges toward their
            // hidden colour; a wholly transparent block falls back to the plain average.
            if (sa > 0) {
                d.r = uint8_t((sr + sa / 2) / sa);
                d.g = uint8_t((sg + sa / 2) / sa);
                d.b = uint8_t((sb + sa / 2) / sa);
            } else {
                d.r = uint8_t((pr + 2) / 4);
                d.g = uint8_t((pg + 2) / 4);
                d.b = uint8_t((pb + 2) / 4);
            }
            // Alpha is the rounded mean of the four: 255, 255, 0, 0 gives 128.
            d.a = uint8_t((sa + 2) / 4);
        }
    }
    return dst;
}

size_t TextureFileSize(int w, int h) {
    size_t pixels = 0;
    for (;;) {
        // Counts the pixels of every level down to 1x1: 4x2 gives 8 + 2 + 1 = 11, so 70 + 44 = 114
        // bytes.
        pixels += size_t(w) * size_t(h);
        if (w == 1 && h == 1) break;
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    // 70 is the 14-byte file header plus the 56-byte info header that EncodeTextureBmp writes.
    return 70 + 4 * pixels;
}

std::vector<uint8_t> EncodeTextureBmp(const CImageRgba& level0) {
    const size_t total = TextureFileSize(level0.w, level0.h);
    std::vector<uint8_t> out;
    out.reserve(total);
    out.push_back('B');
    out.push_back('M');
    PutU32(out, uint32_t(total));
    PutU32(out, 0);   // reserved
    PutU32(out, 70);  // pixel data follows both headers
    PutU32(out, 56);
    PutU32(out, uint32_t(level0.w));
    PutU32(out, uint32_t(level0.h));  // positive: bottom-up
    PutU16(out, 1);
    PutU16(out, 32);
    PutU32(out, 3);  // BI_BITFIELDS
    PutU32(out, uint32_t(level0.w) * uint32_t(level0.h) * 4);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, 0x00FF0000);
    PutU32(out, 0x0000FF00);
    PutU32(out, 0x000000FF);
    PutU32(out, 0xFF000000);

    CImageRgba level = level0;
    for (;;) {
        // Bottom-up rows, each level straight after the last, with no row padding since 4-byte
        // pixels already align.
        for (int y = level.h - 1; y >= 0; --y) {
            for (int x = 0; x < level.w; ++x) {
                const CRgba8& p = level.At(x, y);
                out.push_back(p.b);
                out.push_back(p.g);
                out.push_back(p.r);
                out.push_back(p.a);
            }
        }
        // Stops at 1x1 by the same rule as TextureFileSize, so the size in the header equals the
        // bytes produced.
        if (level.w == 1 && level.h == 1) break;
        level = Downsample(level);
    }
    return out;
}

std::vector<uint8_t> EncodeBmp24(int w, int h, const std::vector<uint8_t>& rgb) {
    // Rows are padded to 4 bytes: 654 pixels take 1962 bytes and a stride of 1964.
    const uint32_t stride = (uint32_t(w) * 3 + 3) & ~3u;
    const uint32_t imageSize = stride * uint32_t(h);
    std::vector<uint8_t> out;
    out.reserve(54 + imageSize);
    out.push_back('B');
    out.push_back('M');
    PutU32(out, 54 + imageSize);
    PutU32(out, 0);
    PutU32(out, 54);
    PutU32(out, 40);
    PutU32(out, uint32_t(w));
    PutU32(out, uint32_t(h));
    PutU16(out, 1);
    PutU16(out, 24);
    PutU32(out, 0);  // BI_RGB
    PutU32(out, imageSize);
    PutU32(out, 2835);  // 72 dpi
    PutU32(out, 2835);
    PutU32(out, 0);
    PutU32(out, 0);
    for (int y = h - 1; y >= 0; --y) {
        const uint8_t* row = &rgb[size_t(y) * size_t(w) * 3];
        for (int x = 0; x < w; ++x) {
            out.push_back(row[3 * x + 2]);
            out.push_back(row[3 * x + 1]);
            out.push_back(row[3 * x + 0]);
        }
        for (uint32_t pad = uint32_t(w) * 3; pad < stride; ++pad) out.push_back(0);
    }
    return out;
}

std::vector<uint8_t> EncodeIco(const std::vector<CImageRgba>& images) {
    std::vector<std::vector<uint8_t>> blobs;
    for (const CImageRgba& img : images) {
        // The AND mask is 1 bit per pixel in rows of whole 32-bit words: 16 or 32 pixels take 4
        // bytes, 48 take 8.
        const uint32_t maskStride = ((uint32_t(img.w) + 31) / 32) * 4;
        const uint32_t xorSize = uint32_t(img.w) * uint32_t(img.h) * 4;
        const uint32_t andSize = maskStride * uint32_t(img.h);
        std::vector<uint8_t> b;
        PutU32(b, 40);
        PutU32(b, uint32_t(img.w));
        PutU32(b, uint32_t(img.h) * 2);  // icon DIBs count XOR and AND halves
        PutU16(b, 1);
        PutU16(b, 32);
        PutU32(b, 0);
        PutU32(b, xorSize + andSize);
        PutU32(b, 0);
        PutU32(b, 0);
        PutU32(b, 0);
        PutU32(b, 0);
        for (int y = img.h - 1; y >= 0; --y) {
            for (int x = 0; x < img.w; ++x) {
                const CRgba8& p = img.At(x, y);
                b.push_back(p.b);
                b.push_back(p.g);
                b.push_back(p.r);
                b.push_back(p.a);
            }
        }
        for (int y = img.h - 1; y >= 0; --y) {
            std::vector<uint8_t> row(maskStride, 0);
            for (int x = 0; x < img.w; ++x) {
                // A set bit marks a fully transparent pixel, most significant bit first.
                if (img.At(x, y).a == 0) row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
            }
            b.insert(b.end(), row.begin(), row.end());
        }
        blobs.push_back(std::move(b));
    }

    std::vector<uint8_t> out;
    PutU16(out, 0);
    PutU16(out, 1);  // icon, not cursor
    PutU16(out, uint32_t(images.size()));
    // The first image starts after the 6-byte header and one 16-byte entry per image: with 3
    // images, at 54.
    uint32_t offset = 6 + 16 * uint32_t(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        out.push_back(uint8_t(images[i].w >= 256 ? 0 : images[i].w));
        out.push_back(uint8_t(images[i].h >= 256 ? 0 : images[i].h));
        out.push_back(0);
        out.push_back(0);
        PutU16(out, 1);
        PutU16(out, 32);
        PutU32(out, uint32_t(blobs[i].size()));
        PutU32(out, offset);
        offset += uint32_t(blobs[i].size());
    }
    for (const auto& b : blobs) out.insert(out.end(), b.begin(), b.end());
    return out;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "cannot create %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose is checked too, since buffered data may only fail to reach the file on closing.
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

CWaterField::CWaterField(int w, int h, bool wrap)
    : m_nWidth(w), m_nHeight(h), m_bWrap(wrap),
      m_heights(size_t(w) * size_t(h), 0.0f),
      m_covers(size_t(w) * size_t(h), 0.0f),
      m_radii(size_t(w) * size_t(h), 0.0f) {}

size_t CWaterField::Index(int x, int y) const {
    if (m_bWrap) {
        // The double modulo maps negatives into range: x = -1 on width 10 gives 9.
        x = ((x % m_nWidth) + m_nWidth) % m_nWidth;
        y = ((y % m_nHeight) + m_nHeight) % m_nHeight;
    } else {
        x = std::clamp(x, 0, m_nWidth - 1);
        y = std::clamp(y, 0, m_nHeight - 1);
    }
    return size_t(y) * size_t(m_nWidth) + size_t(x);
}

float CWaterField::Height(int x, int y) const { return m_heights[Index(x, y)]; }

void CWaterField::Splat(int x, int y, float height, float cover, float radius) {
    // Without wrap, off-field pixels are dropped rather than piled on the clamped border.
    if (!m_bWrap && (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)) return;
    const size_t i = Index(x, y);
    // Overlapping water keeps the tallest height and the radius of whichever piece gave it; cover
    // keeps its own maximum.
    if (height > m_heights[i]) {
        m_heights[i] = height;
        m_radii[i] = radius;
    }
    m_covers[i] = std::max(m_covers[i], cover);
}

void CWaterField::AddBead(const CBead& b) {
    // The reach covers the widest stretch and wobble, plus 2 pixels for the antialiased rim.
    const float reach = b.r * std::max(b.stretchFront, b.stretchBack) *
                        (1.0f + std::fabs(b.wobble2) + std::fabs(b.wobble3)) + 2.0f;
    const int x0 = int(std::floor(b.x - reach)), x1 = int(std::ceil(b.x + reach));
    const int y0 = int(std::floor(b.y - reach)), y1 = int(std::ceil(b.y + reach));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float dx = float(x) + 0.5f - b.x, dy = float(y) + 0.5f - b.y;
            float u = dx * b.dirX + dy * b.dirY;
            const float v = -dx * b.dirY + dy * b.dirX;
            // In the bead's frame u runs along the direction and v across; dividing u by the front
            // or back stretch lengthens the drop on that side.
            u /= (u >= 0.0f ? b.stretchFront : b.stretchBack);
            const float d = std::sqrt(u * u + v * v);
            const float th = std::atan2(v, u);
            const float rr = b.r * (1.0f + b.wobble2 * std::cos(2.0f * th + b.phase2) +
                                    b.wobble3 * std::cos(3.0f * th + b.phase3));
            // Cover ramps over one pixel at the rim: d = rr gives 0.5.
            const float cover = std::clamp(rr - d + 0.5f, 0.0f, 1.0f);
            if (cover <= 0.0f) continue;
            const float t = std::min(d / rr, 1.0f);
            // Height follows a hemisphere over the wobbled radius, scaled by flat: flat * rr at
            // the centre, 0 at the rim.
            Splat(x, y, b.flat * rr * std::sqrt(1.0f - t * t), cover, b.r);
        }
    }
}

void CWaterField::AddRod(float ax, float ay, float ra, float bx, float by, float rb, float flat) {
    const float reach = std::max(ra, rb) + 2.0f;
    const int x0 = int(std::floor(std::min(ax, bx) - reach)), x1 = int(std::ceil(std::max(ax, bx) + reach));
    const int y0 = int(std::floor(std::min(ay, by) - reach)), y1 = int(std::ceil(std::max(ay, by) + reach));
    const float abx = bx - ax, aby = by - ay;
    // Floored so a rod whose ends coincide becomes a disc instead of dividing by zero.
    const float len2 = std::max(abx * abx + aby * aby, 1e-6f);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float px = float(x) + 0.5f - ax, py = float(y) + 0.5f - ay;
            // Projects the pixel onto the segment, clamped to its ends, so the shape is a capsule
            // whose radius tapers from ra to rb.
            const float t = std::clamp((px * abx + py * aby) / len2, 0.0f, 1.0f);
            const float ex = px - t * abx, ey = py - t * aby;
            const float d = std::sqrt(ex * ex + ey * ey);
            const float r = ra + (rb - ra) * t;
            const float cover = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
            if (cover <= 0.0f) continue;
            const float q = std::min(d / r, 1.0f);
            Splat(x, y, flat * r * std::sqrt(1.0f - q * q), cover, r);
        }
    }
}

void CWaterField::Normal(int x, int y, float& nx, float& ny, float& nz) const {
    const float gx = 0.5f * (Height(x + 1, y) - Height(x - 1, y));
    const float gy = 0.5f * (Height(x, y + 1) - Height(x, y - 1));
    const float len = std::sqrt(gx * gx + gy * gy + 1.0f);
    nx = -gx / len;
    ny = -gy / len;
    // The surface normal is (-gx, -gy, 1) normalized, so flat water gives (0, 0, 1).
    nz = 1.0f / len;
}

}  // namespace dzx
