#pragma once
// The artwork generator's pictures: float RGB canvases and coverage masks,
// blurred, composited and turned into 8-bit pixels.
#include "BmpWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace art {

using dzx::CImageRgba;
using dzx::CRgba8;
using dzx::CRng;
using dzx::CWaterField;

constexpr float kPi = 3.14159265358979f;

inline float Smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

inline float Mix(float a, float b, float t) { return a + (b - a) * t; }

struct CColour {
    float r, g, b;
};

inline CColour MixC(CColour a, CColour b, float t) { return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t)}; }

// Float RGB picture in 0..255, top-down.
struct CCanvas {
    int w, h;
    std::vector<CColour> px;
    CCanvas(int width, int height) : w(width), h(height), px(size_t(width) * size_t(height), CColour{0, 0, 0}) {}
    CColour& At(int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; }
    CColour Get(int x, int y) const {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return px[size_t(y) * size_t(w) + size_t(x)];
    }
    CColour Sample(float x, float y) const {  // bilinear, pixel centres at +0.5
        x -= 0.5f;
        y -= 0.5f;
        const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
        const float fx = x - float(x0), fy = y - float(y0);
        const CColour a = MixC(Get(x0, y0), Get(x0 + 1, y0), fx);
        const CColour b = MixC(Get(x0, y0 + 1), Get(x0 + 1, y0 + 1), fx);
        return MixC(a, b, fy);
    }
};

struct CMask {
    int w, h;
    std::vector<float> v;
    CMask(int width, int height) : w(width), h(height), v(size_t(width) * size_t(height), 0.0f) {}
    float& At(int x, int y) { return v[size_t(y) * size_t(w) + size_t(x)]; }
    float Get(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return 0.0f;
        return v[size_t(y) * size_t(w) + size_t(x)];
    }
};

// Separable box blur, repeated to approach a gaussian: the far scene is out of
// focus because the eye is on the water on the glass.
void Blur(CCanvas& c, int radius, int passes);
void BlurMask(CMask& m, int radius, int passes);
std::vector<uint8_t> ToRgb8(const CCanvas& c);

void Composite(CCanvas& c, const CMask& m, CColour col, float opacity);
// Casts a soft dark halo so light text stays readable over bright drops.
void Shadow(CCanvas& c, const CMask& text, int dx, int dy, int blur, float opacity);

}  // namespace art
