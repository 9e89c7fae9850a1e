// Shared helpers for the host-side generators (texgen, artgen): a fixed-seed
// PRNG, bitmap/icon encoders and a small "water on glass" height field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dzx {

// xorshift64*: our own generator so the output never depends on the C++
// library's distributions, which differ between implementations.
class CRng {
public:
    explicit CRng(uint64_t seed);
    uint64_t Next();
    double Uniform();                    // [0, 1)
    double Range(double lo, double hi);  // [lo, hi)
    int Below(int n);                    // [0, n)

private:
    uint64_t m_nState;
};

struct CRgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

// Straight (not premultiplied) alpha, rows stored top-down in memory.
struct CImageRgba {
    int w = 0, h = 0;
    std::vector<CRgba8> px;
    CImageRgba() = default;
    CImageRgba(int width, int height) : w(width), h(height), px(size_t(width) * size_t(height)) {}
    CRgba8& At(int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; }
    const CRgba8& At(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

void PutU16(std::vector<uint8_t>& out, uint32_t v);
void PutU32(std::vector<uint8_t>& out, uint32_t v);

// 2x2 box filter weighted by alpha, so transparent texels do not darken edges.
CImageRgba Downsample(const CImageRgba& src);

// Size of a texture file: headers plus level 0 and its whole mip chain.
size_t TextureFileSize(int w, int h);

// The simulator's texture layout: 14-byte file header, 56-byte info header
// with BI_BITFIELDS masks, then every mip level bottom-up, 32-bit BGRA.
std::vector<uint8_t> EncodeTextureBmp(const CImageRgba& level0);

// Plain 24-bit BI_RGB bitmap; rgb is top-down, 3 bytes per pixel.
std::vector<uint8_t> EncodeBmp24(int w, int h, const std::vector<uint8_t>& rgb);

// Icon with one 32-bit DIB entry per image (sizes up to 256).
std::vector<uint8_t> EncodeIco(const std::vector<CImageRgba>& images);

// Writes the file whole; prints a message and returns false on failure.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

// Height and coverage of water lying on glass. Shapes combine with max, so
// overlapping drops merge into one body instead of stacking up.
class CWaterField {
public:
    CWaterField(int w, int h, bool wrap);

    struct CBead {
        float x = 0, y = 0;     // centre
        float r = 1;            // radius in pixels
        float dirX = 1, dirY = 0;  // axis the drop is stretched along
        float stretchFront = 1, stretchBack = 1;  // elongation ahead / behind
        float wobble2 = 0, phase2 = 0, wobble3 = 0, phase3 = 0;  // outline irregularity
        float flat = 0.6f;      // height relative to radius
    };
    void AddBead(const CBead& b);

    // Tapering rod of water from A (radius ra) to B (radius rb).
    void AddRod(float ax, float ay, float ra, float bx, float by, float rb, float flat);

    int W() const { return m_nWidth; }
    int H() const { return m_nHeight; }
    float Height(int x, int y) const;
    float Cover(int x, int y) const { return m_covers[Index(x, y)]; }
    float Radius(int x, int y) const { return m_radii[Index(x, y)]; }
    // Surface normal from central differences (z up, out of the glass).
    void Normal(int x, int y, float& nx, float& ny, float& nz) const;

private:
    size_t Index(int x, int y) const;
    void Splat(int x, int y, float height, float cover, float radius);

    int m_nWidth, m_nHeight;
    bool m_bWrap;
    std::vector<float> m_heights, m_covers, m_radii;
};

}  // namespace dzx
