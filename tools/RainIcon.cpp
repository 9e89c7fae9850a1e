#include "ArtPictures.h"

#include <cmath>

namespace art {

namespace {

// Teardrop with its tip up, in unit coordinates (y down): a round bulb plus
// the cone tangent to it from the tip.
bool InDrop(float x, float y) {
    const float tx = 0.5f, ty = 0.04f, cx = 0.5f, cy = 0.63f, r = 0.33f;
    const float dx = x - cx, dy = y - cy;
    if (dx * dx + dy * dy < r * r) return true;
    const float d = cy - ty;
    const float chordY = ty + (d * d - r * r) / d;
    const float axial = y - ty;
    if (axial <= 0.0f || y > chordY) return false;
    return std::fabs(x - tx) < axial * r / std::sqrt(d * d - r * r);
}

}  // namespace

CImageRgba Icon(int size) {
    CImageRgba img(size, size);
    const int ss = 8;  // supersamples per axis
    const float outline = (size <= 16 ? 1.0f : size <= 32 ? 1.3f : 1.6f) / float(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float sr = 0, sg = 0, sb = 0;
            int inside = 0;
            for (int j = 0; j < ss; ++j) {
                for (int i = 0; i < ss; ++i) {
                    const float u = (float(x) + (float(i) + 0.5f) / ss) / float(size);
                    const float v = (float(y) + (float(j) + 0.5f) / ss) / float(size);
                    if (!InDrop(u, v)) continue;
                    ++inside;
                    // Lit from the upper left: pale blue there, deep blue opposite.
                    const float t = std::clamp(0.5f + 1.1f * ((u - 0.5f) * 0.6f + (v - 0.55f) * 0.8f), 0.0f, 1.0f);
                    CColour col = MixC(CColour{120, 190, 255}, CColour{16, 72, 182}, t);
                    // Light gathering in the lower right of the bulb.
                    const float bx = (u - 0.6f) / 0.16f, by = (v - 0.8f) / 0.08f;
                    col = MixC(col, CColour{110, 180, 250}, 0.6f * std::exp(-(bx * bx + by * by)));
                    // Highlight where the light reflects.
                    const float hx = (u - 0.38f) / 0.075f, hy = (v - 0.55f) / 0.13f;
                    const float h = std::clamp(1.6f - std::sqrt(hx * hx + hy * hy) * 1.6f, 0.0f, 1.0f);
                    col = MixC(col, CColour{255, 255, 255}, h);
                    bool edge = false;
                    for (int k = 0; k < 8 && !edge; ++k) {
                        const float a = float(k) * kPi / 4.0f;
                        edge = !InDrop(u + outline * std::cos(a), v + outline * std::sin(a));
                    }
                    if (edge) col = MixC(col, CColour{8, 40, 110}, 0.85f);
                    sr += col.r;
                    sg += col.g;
                    sb += col.b;
                }
            }
            CRgba8& p = img.At(x, y);
            if (inside == 0) continue;  // fully transparent, colour 0
            p.r = uint8_t(std::clamp(sr / float(inside) + 0.5f, 0.0f, 255.0f));
            p.g = uint8_t(std::clamp(sg / float(inside) + 0.5f, 0.0f, 255.0f));
            p.b = uint8_t(std::clamp(sb / float(inside) + 0.5f, 0.0f, 255.0f));
            p.a = uint8_t((inside * 255 + ss * ss / 2) / (ss * ss));
        }
    }
    return img;
}

}  // namespace art
