/*
 * Implements the picture operations: a separable box blur shared by canvases and masks, rounding
 * to 8-bit RGB, and mask-driven compositing. Shadow builds on the others: it shifts a text mask,
 * blurs it through BlurMask and lays it down with Composite.
 */
#include "ArtCanvas.h"

namespace art {

namespace {

void Add(CColour& s, const CColour& q) {
    s.r += q.r;
    s.g += q.g;
    s.b += q.b;
}
void Add(float& s, float q) { s += q; }
CColour Divide(const CColour& s, float n) { return {s.r / n, s.g / n, s.b / n}; }
float Divide(float s, float n) { return s / n; }

// A canvas and a mask blur alike; they differ in their pixel and in what
// lies beyond the edge (a canvas repeats its border, a mask is empty), which
// their own Get says.
template <typename TPicture, typename TPixel>
void BoxBlur(const TPicture& pic, std::vector<TPixel>& pixels, int radius, int passes) {
    // Receives each direction's result; after the swap it holds stale data, all of which the next
    // direction overwrites.
    std::vector<TPixel> tmp(pixels.size());
    // Each sample sums 2 * radius + 1 pixels, so radius 3 averages 7.
    const float n = float(2 * radius + 1);
    const int steps[2][2] = {{1, 0}, {0, 1}}; // across, then down
    for (int p = 0; p < passes; ++p) {
        for (const auto& step : steps) {
            for (int y = 0; y < pic.h; ++y) {
                for (int x = 0; x < pic.w; ++x) {
                    TPixel s{};
                    for (int k = -radius; k <= radius; ++k) Add(s, pic.Get(x + k * step[0], y + k * step[1]));
                    tmp[size_t(y) * size_t(pic.w) + size_t(x)] = Divide(s, n);
                }
            }
            // pixels is the picture's own storage, so after the swap pic.Get reads the
            // across-blurred result and the down step blurs that.
            pixels.swap(tmp);
        }
    }
}

} // namespace

void Blur(CCanvas& c, int radius, int passes) { BoxBlur(c, c.px, radius, passes); }

void BlurMask(CMask& m, int radius, int passes) { BoxBlur(m, m.v, radius, passes); }

std::vector<uint8_t> ToRgb8(const CCanvas& c) {
    std::vector<uint8_t> out(c.px.size() * 3);
    for (size_t i = 0; i < c.px.size(); ++i) {
        // Adding 0.5 before truncation rounds to nearest: 127.5 becomes 128, while 300 and -4
        // clamp to 255 and 0.
        out[3 * i + 0] = uint8_t(std::clamp(c.px[i].r + 0.5f, 0.0f, 255.0f));
        out[3 * i + 1] = uint8_t(std::clamp(c.px[i].g + 0.5f, 0.0f, 255.0f));
        out[3 * i + 2] = uint8_t(std::clamp(c.px[i].b + 0.5f, 0.0f, 255.0f));
    }
    return out;
}

void Composite(CCanvas& c, const CMask& m, CColour col, float opacity) {
    for (int y = 0; y < c.h; ++y) {
        for (int x = 0; x < c.w; ++x) {
            const float a = m.Get(x, y) * opacity;
            if (a > 0.0f) c.At(x, y) = MixC(c.At(x, y), col, a);
        }
    }
}

void Shadow(CCanvas& c, const CMask& text, int dx, int dy, int blur, float opacity) {
    CMask sh(text.w, text.h);
    for (int y = 0; y < text.h; ++y) {
        // Moves the mask by (dx, dy); pixels whose source falls outside read 0 from Get.
        for (int x = 0; x < text.w; ++x) sh.At(x, y) = text.Get(x - dx, y - dy);
    }
    BlurMask(sh, blur, 2);
    Composite(c, sh, CColour{6, 12, 24}, opacity);
}

}  // namespace art
