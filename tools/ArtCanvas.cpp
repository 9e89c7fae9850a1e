#include "ArtCanvas.h"

namespace art {

void Blur(CCanvas& c, int radius, int passes) {
    std::vector<CColour> tmp(c.px.size());
    for (int p = 0; p < passes; ++p) {
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                CColour s{0, 0, 0};
                for (int k = -radius; k <= radius; ++k) {
                    const CColour q = c.Get(x + k, y);
                    s.r += q.r;
                    s.g += q.g;
                    s.b += q.b;
                }
                const float n = float(2 * radius + 1);
                tmp[size_t(y) * size_t(c.w) + size_t(x)] = {s.r / n, s.g / n, s.b / n};
            }
        }
        c.px.swap(tmp);
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                CColour s{0, 0, 0};
                for (int k = -radius; k <= radius; ++k) {
                    const CColour q = c.Get(x, y + k);
                    s.r += q.r;
                    s.g += q.g;
                    s.b += q.b;
                }
                const float n = float(2 * radius + 1);
                tmp[size_t(y) * size_t(c.w) + size_t(x)] = {s.r / n, s.g / n, s.b / n};
            }
        }
        c.px.swap(tmp);
    }
}

void BlurMask(CMask& m, int radius, int passes) {
    std::vector<float> tmp(m.v.size());
    const float n = float(2 * radius + 1);
    for (int p = 0; p < passes; ++p) {
        for (int y = 0; y < m.h; ++y) {
            for (int x = 0; x < m.w; ++x) {
                float s = 0;
                for (int k = -radius; k <= radius; ++k) s += m.Get(x + k, y);
                tmp[size_t(y) * size_t(m.w) + size_t(x)] = s / n;
            }
        }
        m.v.swap(tmp);
        for (int y = 0; y < m.h; ++y) {
            for (int x = 0; x < m.w; ++x) {
                float s = 0;
                for (int k = -radius; k <= radius; ++k) s += m.Get(x, y + k);
                tmp[size_t(y) * size_t(m.w) + size_t(x)] = s / n;
            }
        }
        m.v.swap(tmp);
    }
}

std::vector<uint8_t> ToRgb8(const CCanvas& c) {
    std::vector<uint8_t> out(c.px.size() * 3);
    for (size_t i = 0; i < c.px.size(); ++i) {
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
        for (int x = 0; x < text.w; ++x) sh.At(x, y) = text.Get(x - dx, y - dy);
    }
    BlurMask(sh, blur, 2);
    Composite(c, sh, CColour{6, 12, 24}, opacity);
}

}  // namespace art
