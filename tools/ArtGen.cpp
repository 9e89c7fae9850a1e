// artgen OUTDIR
//
// Writes the installer's artwork into OUTDIR:
//   background.bmp  654x467 24-bit: rain on cockpit glass, pale lower half for the dialog's text
//   splash.bmp      499x320 24-bit: "Drizzlex" / "for Flight Simulator X" over rain on glass
//   drizzlex.ico    16, 32 and 48 pixel 32-bit rain-drop icons
// Text is drawn with a built-in stroke font, so nothing but the compiler is needed.
// Output is identical on every run.
#include "BmpWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using dzx::CImageRgba;
using dzx::CRgba8;
using dzx::CRng;
using dzx::CWaterField;

constexpr float kPi = 3.14159265358979f;

float Smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float Mix(float a, float b, float t) { return a + (b - a) * t; }

struct CColour {
    float r, g, b;
};

CColour MixC(CColour a, CColour b, float t) { return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t)}; }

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

// Lattice value noise with a fixed hash: smooth, cheap and reproducible.
float Hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8DA6B343u ^ uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return float(h & 0xFFFFFF) / float(0x1000000);
}

float ValueNoise(float x, float y, uint32_t seed) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - float(x0), fy = y - float(y0);
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    const float a = Mix(Hash(x0, y0, seed), Hash(x0 + 1, y0, seed), fx);
    const float b = Mix(Hash(x0, y0 + 1, seed), Hash(x0 + 1, y0 + 1, seed), fx);
    return Mix(a, b, fy);
}

float Fbm(float x, float y, uint32_t seed, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * ValueNoise(x, y, seed + uint32_t(i) * 101u);
        norm += amp;
        amp *= 0.5f;
        x *= 2.03f;
        y *= 2.03f;
    }
    return sum / norm;
}

// Separable box blur, repeated to approach a gaussian: the far scene is out of
// focus because the eye is on the water on the glass.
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

// ---------------------------------------------------------------- water ----

void AddBeads(CWaterField& f, CRng& rng, int count, float x0, float y0, float x1, float y1, float rMin, float rMax,
              float skew) {
    for (int i = 0; i < count; ++i) {
        CWaterField::CBead b;
        b.x = float(rng.Range(x0, x1));
        b.y = float(rng.Range(y0, y1));
        b.r = float(rMin + (rMax - rMin) * std::pow(rng.Uniform(), skew));
        const float a = float(rng.Range(0, 2 * kPi));
        b.dirX = std::cos(a);
        b.dirY = std::sin(a);
        b.stretchFront = b.stretchBack = float(rng.Range(1.0, 1.15));
        b.wobble2 = float(rng.Range(0.0, 0.1));
        b.phase2 = float(rng.Range(0, 2 * kPi));
        b.wobble3 = float(rng.Range(0.0, 0.06));
        b.phase3 = float(rng.Range(0, 2 * kPi));
        b.flat = float(rng.Range(0.55, 0.75));
        f.AddBead(b);
    }
}

// A drop that ran down the glass: a wavering film ending in a heavy bead.
void AddRunnel(CWaterField& f, CRng& rng, float x, float yTop, float yBottom, float r) {
    const float wob = float(rng.Range(1.5, 4.0)), freq = float(rng.Range(0.015, 0.04));
    const float ph = float(rng.Range(0, 2 * kPi));
    const int steps = std::max(4, int((yBottom - yTop) / 3.0f));
    float px = x + wob * std::sin(ph + yTop * freq), py = yTop, pr = 0.2f * r;
    for (int k = 1; k <= steps; ++k) {
        const float y = yTop + (yBottom - yTop) * float(k) / float(steps);
        const float t = float(k) / float(steps);
        const float nx = x + wob * std::sin(ph + y * freq);
        const float nr = r * (0.2f + 0.2f * t) * (1.0f + 0.2f * std::sin(y * 0.5f + ph));
        f.AddRod(px, py, pr, nx, y, nr, 0.5f);
        px = nx;
        py = y;
        pr = nr;
    }
    CWaterField::CBead head;
    head.x = px;
    head.y = yBottom;
    head.r = r;
    head.dirX = 0;
    head.dirY = -1;
    head.stretchFront = 1.5f;  // pointing up into the film it left
    head.stretchBack = 1.05f;
    head.wobble3 = 0.04f;
    head.phase3 = ph;
    head.flat = 0.7f;
    f.AddBead(head);
}

// Each drop is a small lens: it shows the scene behind it flipped and shrunk,
// with a dark rim where the surface turns away and a sharp highlight.
CCanvas RenderGlass(const CCanvas& scene, const CWaterField& f, const std::vector<float>& strengthByRow) {
    const float lx = -0.45f, ly = -0.6f, lz = 0.66f;
    const float ll = std::sqrt(lx * lx + ly * ly + lz * lz);
    const float Lx = lx / ll, Ly = ly / ll, Lz = lz / ll;
    float hx = Lx, hy = Ly, hz = Lz + 1.0f;
    const float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    hx /= hl;
    hy /= hl;
    hz /= hl;
    CCanvas out = scene;
    for (int y = 0; y < scene.h; ++y) {
        const float strength = strengthByRow[size_t(y)];
        for (int x = 0; x < scene.w; ++x) {
            const float c = f.Cover(x, y);
            if (c <= 0.0f) continue;
            float nx, ny, nz;
            f.Normal(x, y, nx, ny, nz);
            const float r = f.Radius(x, y);
            const float rim = std::clamp(std::pow(1.0f - nz, 0.8f) * 1.3f, 0.0f, 1.0f);
            const float ndh = std::max(0.0f, nx * hx + ny * hy + nz * hz);
            const float glint = std::min(1.0f, std::pow(ndh, 90.0f) * 1.1f + std::pow(ndh, 14.0f) * 0.12f);
            const float caustic = std::max(0.0f, -(nx * Lx + ny * Ly)) * (1.0f - rim) * 0.35f;
            CColour s = scene.Sample(float(x) + 0.5f - nx * r * 1.9f, float(y) + 0.5f - ny * r * 1.9f);
            const float gain = (1.04f + caustic) * (1.0f - 0.45f * rim);
            s = {s.r * gain + 6.0f, s.g * gain + 6.0f, s.b * gain + 8.0f};
            s = MixC(s, CColour{255, 255, 255}, glint);
            out.At(x, y) = MixC(scene.Get(x, y), s, c * strength);
        }
    }
    return out;
}

// ----------------------------------------------------------- stroke font ----

struct CGlyph {
    float width = 0;  // ink width in font units
    std::vector<std::vector<std::pair<float, float>>> strokes;
};

void Line(CGlyph& g, float x0, float y0, float x1, float y1) { g.strokes.push_back({{x0, y0}, {x1, y1}}); }

void Arc(CGlyph& g, float cx, float cy, float rx, float ry, float a0, float a1) {
    const int steps = std::max(6, int(std::fabs(a1 - a0) / 7.5f));
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i <= steps; ++i) {
        const float a = (a0 + (a1 - a0) * float(i) / float(steps)) * kPi / 180.0f;
        pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    g.strokes.push_back(pts);
}

// Units: baseline at y = 0, y grows upwards, x-height 5, capitals 8.
CGlyph MakeGlyph(char c) {
    CGlyph g;
    switch (c) {
    case 'D':
        g.width = 5.6f;
        Line(g, 0, 0, 0, 8);
        Line(g, 0, 8, 2, 8);
        Arc(g, 2, 4, 3.6f, 4, 90, -90);
        Line(g, 2, 0, 0, 0);
        break;
    case 'F':
        g.width = 4.4f;
        Line(g, 0, 0, 0, 8);
        Line(g, 0, 8, 4.4f, 8);
        Line(g, 0, 4.3f, 3.6f, 4.3f);
        break;
    case 'S':
        g.width = 4.6f;
        Arc(g, 2.3f, 6, 2.3f, 2, 20, 270);
        Arc(g, 2.3f, 2, 2.3f, 2, 90, -160);
        break;
    case 'X':
        g.width = 5.0f;
        Line(g, 0, 0, 5, 8);
        Line(g, 0, 8, 5, 0);
        break;
    case 'a':
        g.width = 4.5f;
        Arc(g, 2.25f, 2.5f, 2.25f, 2.5f, 0, 360);
        Line(g, 4.5f, 5, 4.5f, 0);
        break;
    case 'e':
        g.width = 4.5f;
        Line(g, 0.1f, 2.5f, 4.5f, 2.5f);
        Arc(g, 2.25f, 2.5f, 2.25f, 2.5f, 0, 320);
        break;
    case 'f':
        g.width = 3.9f;
        Line(g, 1.2f, 0, 1.2f, 6.3f);
        Arc(g, 2.9f, 6.3f, 1.7f, 1.7f, 180, 30);
        Line(g, 0, 5, 3.2f, 5);
        break;
    case 'g':
        g.width = 4.5f;
        Arc(g, 2.25f, 2.5f, 2.25f, 2.5f, 0, 360);
        Line(g, 4.5f, 5, 4.5f, -0.8f);
        Arc(g, 2.25f, -0.8f, 2.25f, 2.2f, 0, -150);
        break;
    case 'h':
        g.width = 4.5f;
        Line(g, 0, 0, 0, 8);
        Arc(g, 2.25f, 2.75f, 2.25f, 2.25f, 180, 0);
        Line(g, 4.5f, 2.75f, 4.5f, 0);
        break;
    case 'i':
        g.width = 0;
        Line(g, 0, 0, 0, 5);
        Line(g, 0, 7.0f, 0, 7.05f);
        break;
    case 'l':
        g.width = 0;
        Line(g, 0, 0, 0, 8);
        break;
    case 'm':
        g.width = 6.4f;
        Line(g, 0, 0, 0, 5);
        Arc(g, 1.6f, 3.4f, 1.6f, 1.6f, 180, 0);
        Line(g, 3.2f, 3.4f, 3.2f, 0);
        Arc(g, 4.8f, 3.4f, 1.6f, 1.6f, 180, 0);
        Line(g, 6.4f, 3.4f, 6.4f, 0);
        break;
    case 'o':
        g.width = 4.6f;
        Arc(g, 2.3f, 2.5f, 2.3f, 2.5f, 0, 360);
        break;
    case 'r':
        g.width = 3.9f;
        Line(g, 0, 0, 0, 5);
        Arc(g, 2.6f, 2.5f, 2.6f, 2.5f, 180, 50);
        break;
    case 't':
        g.width = 3.4f;
        Line(g, 1.2f, 7, 1.2f, 1.2f);
        Arc(g, 2.6f, 1.2f, 1.4f, 1.2f, 180, 300);
        Line(g, 0, 5, 3.2f, 5);
        break;
    case 'u':
        g.width = 4.5f;
        Line(g, 0, 5, 0, 2.25f);
        Arc(g, 2.25f, 2.25f, 2.25f, 2.25f, 180, 360);
        Line(g, 4.5f, 5, 4.5f, 0);
        break;
    case 'x':
        g.width = 4.2f;
        Line(g, 0, 0, 4.2f, 5);
        Line(g, 0, 5, 4.2f, 0);
        break;
    case 'z':
        g.width = 4.2f;
        Line(g, 0, 5, 4.2f, 5);
        Line(g, 4.2f, 5, 0, 0);
        Line(g, 0, 0, 4.2f, 0);
        break;
    default:  // space and anything unsupported: advance only
        g.width = 1.2f;
        break;
    }
    return g;
}

struct CTextStyle {
    float scale;      // pixels per font unit
    float thickness;  // stroke width in font units
    float spacing;    // gap between glyphs in font units
    float slant;      // x shift per unit of height
};

float TextWidth(const std::string& s, const CTextStyle& st) {
    float w = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        w += MakeGlyph(s[i]).width;
        if (i + 1 < s.size()) w += st.spacing + st.thickness;
    }
    return (w + st.thickness) * st.scale;
}

// Coverage of a thick segment from its distance, so edges come out anti-aliased.
void StrokeSegment(CMask& m, float x0, float y0, float x1, float y1, float halfWidth) {
    const int bx0 = std::max(0, int(std::floor(std::min(x0, x1) - halfWidth - 1)));
    const int bx1 = std::min(m.w - 1, int(std::ceil(std::max(x0, x1) + halfWidth + 1)));
    const int by0 = std::max(0, int(std::floor(std::min(y0, y1) - halfWidth - 1)));
    const int by1 = std::min(m.h - 1, int(std::ceil(std::max(y0, y1) + halfWidth + 1)));
    const float dx = x1 - x0, dy = y1 - y0;
    const float len2 = std::max(dx * dx + dy * dy, 1e-6f);
    for (int y = by0; y <= by1; ++y) {
        for (int x = bx0; x <= bx1; ++x) {
            const float px = float(x) + 0.5f - x0, py = float(y) + 0.5f - y0;
            const float t = std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f);
            const float ex = px - t * dx, ey = py - t * dy;
            const float cov = std::clamp(halfWidth + 0.5f - std::sqrt(ex * ex + ey * ey), 0.0f, 1.0f);
            float& v = m.At(x, y);
            v = std::max(v, cov);
        }
    }
}

// Draws s with its left ink edge at x and its baseline at y (pixels).
void DrawText(CMask& m, const std::string& s, float x, float baseline, const CTextStyle& st) {
    float pen = x + 0.5f * st.thickness * st.scale;
    const float hw = 0.5f * st.thickness * st.scale;
    for (char ch : s) {
        const CGlyph g = MakeGlyph(ch);
        for (const auto& stroke : g.strokes) {
            for (size_t i = 0; i + 1 < stroke.size(); ++i) {
                const auto& a = stroke[i];
                const auto& b = stroke[i + 1];
                StrokeSegment(m, pen + (a.first + st.slant * a.second) * st.scale, baseline - a.second * st.scale,
                              pen + (b.first + st.slant * b.second) * st.scale, baseline - b.second * st.scale, hw);
            }
        }
        pen += (g.width + st.spacing + st.thickness) * st.scale;
    }
}

void Composite(CCanvas& c, const CMask& m, CColour col, float opacity) {
    for (int y = 0; y < c.h; ++y) {
        for (int x = 0; x < c.w; ++x) {
            const float a = m.Get(x, y) * opacity;
            if (a > 0.0f) c.At(x, y) = MixC(c.At(x, y), col, a);
        }
    }
}

// Casts a soft dark halo so light text stays readable over bright drops.
void Shadow(CCanvas& c, const CMask& text, int dx, int dy, int blur, float opacity) {
    CMask sh(text.w, text.h);
    for (int y = 0; y < text.h; ++y) {
        for (int x = 0; x < text.w; ++x) sh.At(x, y) = text.Get(x - dx, y - dy);
    }
    BlurMask(sh, blur, 2);
    Composite(c, sh, CColour{6, 12, 24}, opacity);
}

// ------------------------------------------------------------- cockpit ----

// Dark glareshield along the bottom edge, nearer than the glass: drawn last.
void DrawCoaming(CCanvas& c, float edgeY, float rise, float width) {
    const float cx = 0.5f * float(c.w);
    for (int y = 0; y < c.h; ++y) {
        for (int x = 0; x < c.w; ++x) {
            const float u = (float(x) + 0.5f - cx) / width;
            const float top = edgeY - rise * std::exp(-u * u);
            const float fy = float(y) + 0.5f;
            const float cover = std::clamp(fy - top + 0.5f, 0.0f, 1.0f);
            if (cover <= 0.0f) continue;
            const float depth = fy - top;
            CColour col = MixC(CColour{58, 64, 76}, CColour{22, 25, 31}, Smoothstep(0.0f, 6.0f, depth));
            // Thin sheen on the leading edge of the padding.
            col = MixC(col, CColour{120, 128, 140}, std::max(0.0f, 1.0f - std::fabs(depth - 1.2f)) * 0.6f);
            c.At(x, y) = MixC(c.At(x, y), col, cover);
        }
    }
}

CCanvas Background() {
    const int W = 654, H = 467;
    CCanvas c(W, H);
    const struct {
        float y;
        CColour c;
    } stops[] = {{0, {56, 70, 102}},     {110, {100, 120, 152}}, {190, {164, 180, 202}}, {250, {194, 207, 222}},
                 {380, {212, 220, 229}}, {440, {226, 224, 222}}, {467, {226, 224, 222}}};
    for (int y = 0; y < H; ++y) {
        CColour base = stops[0].c;
        for (size_t i = 0; i + 1 < sizeof stops / sizeof stops[0]; ++i) {
            if (float(y) >= stops[i].y && float(y) <= stops[i + 1].y) {
                base = MixC(stops[i].c, stops[i + 1].c, Smoothstep(stops[i].y, stops[i + 1].y, float(y)));
            }
        }
        const float cloudWeight = 1.0f - Smoothstep(120.0f, 215.0f, float(y));
        for (int x = 0; x < W; ++x) {
            CColour col = base;
            // Broken dusk cloud, only above the text area.
            const float n = Fbm(float(x) / 150.0f, float(y) / 55.0f, 7u, 5);
            const float k = (n - 0.5f) * 70.0f * cloudWeight;
            col = {col.r + k, col.g + k * 1.02f, col.b + k * 0.95f};
            // Last light of the sun low on the right, kept pale.
            const float gx = (float(x) - 470.0f) / 300.0f, gy = (float(y) - 445.0f) / 140.0f;
            const float glow = std::exp(-(gx * gx + gy * gy));
            col = {col.r + 16.0f * glow, col.g + 6.0f * glow, col.b - 6.0f * glow};
            // Distant hills, barely darker than the haze.
            const float ridge = 430.0f - 10.0f * Fbm(float(x) / 80.0f, 3.0f, 19u, 4);
            if (float(y) > ridge) col = MixC(col, CColour{186, 198, 212}, 0.55f);
            c.At(x, y) = col;
        }
    }
    Blur(c, 3, 3);

    CWaterField f(W, H, false);
    CRng rng(0xBAC6A0D1ull);
    AddBeads(f, rng, 300, 0, 0, float(W), 170, 0.8f, 5.5f, 2.0f);
    AddBeads(f, rng, 110, 0, 150, float(W), 250, 0.8f, 4.0f, 2.2f);
    AddBeads(f, rng, 130, 0, 230, float(W), float(H), 0.7f, 3.0f, 2.4f);
    for (int i = 0; i < 5; ++i) {
        const float x = float(rng.Range(20, W - 20));
        const float top = float(rng.Range(-10, 40));
        AddRunnel(f, rng, x, top, top + float(rng.Range(70, 160)), float(rng.Range(3.5, 5.5)));
    }
    // Water in the text area stays faint so the dialog's words read cleanly.
    std::vector<float> strength(static_cast<size_t>(H));
    for (int y = 0; y < H; ++y) strength[size_t(y)] = 1.0f - 0.5f * Smoothstep(160.0f, 240.0f, float(y));
    CCanvas out = RenderGlass(c, f, strength);
    DrawCoaming(out, 456.0f, 10.0f, 200.0f);
    return out;
}

CCanvas Splash() {
    const int W = 499, H = 320;
    CCanvas c(W, H);
    const float horizon = 252.0f;
    for (int y = 0; y < H; ++y) {
        const float fy = float(y);
        CColour col;
        if (fy < horizon) {
            col = MixC(CColour{14, 24, 46}, CColour{40, 60, 96}, Smoothstep(0.0f, 170.0f, fy));
            col = MixC(col, CColour{118, 104, 112}, Smoothstep(170.0f, horizon, fy));
        } else {
            col = MixC(CColour{40, 40, 48}, CColour{16, 18, 24}, Smoothstep(horizon, horizon + 40.0f, fy));
        }
        for (int x = 0; x < W; ++x) {
            CColour p = col;
            if (fy < horizon) {
                const float n = Fbm(float(x) / 120.0f, fy / 40.0f, 31u, 5);
                const float k = (n - 0.5f) * 40.0f * (1.0f - Smoothstep(150.0f, horizon, fy));
                p = {p.r + k, p.g + k, p.b + k * 1.1f};
            }
            const float gx = (float(x) - 340.0f) / 220.0f, gy = (fy - horizon) / 40.0f;
            const float glow = std::exp(-(gx * gx + gy * gy));
            p = {p.r + 110.0f * glow, p.g + 58.0f * glow, p.b + 18.0f * glow};
            c.At(x, y) = p;
        }
    }
    // Runway and town lights along the horizon.
    CRng lights(0x11647ull);
    for (int i = 0; i < 46; ++i) {
        const float lx = float(lights.Range(0, W));
        const float ly = horizon + 2.0f + float(std::pow(lights.Uniform(), 1.8) * 22.0);
        const float lr = float(lights.Range(1.0, 2.6));
        const int kind = lights.Below(3);
        const CColour lc = kind == 0 ? CColour{255, 170, 80} : kind == 1 ? CColour{255, 236, 200} : CColour{150, 190, 255};
        const float power = float(lights.Range(0.6, 1.0));
        for (int y = int(ly - 8); y <= int(ly + 8); ++y) {
            for (int x = int(lx - 8); x <= int(lx + 8); ++x) {
                if (x < 0 || y < 0 || x >= W || y >= H) continue;
                const float d = std::hypot(float(x) + 0.5f - lx, float(y) + 0.5f - ly);
                const float a = power * std::clamp(lr - d + 0.5f, 0.0f, 1.0f);
                CColour& p = c.At(x, y);
                p = MixC(p, lc, a);
            }
        }
    }
    Blur(c, 2, 3);

    CWaterField f(W, H, false);
    CRng rng(0x5B1A5Full);
    AddBeads(f, rng, 520, 0, 0, float(W), float(H), 0.8f, 6.0f, 2.1f);
    for (int i = 0; i < 7; ++i) {
        const float x = float(rng.Range(10, W - 10));
        const float top = float(rng.Range(-20, 120));
        AddRunnel(f, rng, x, top, top + float(rng.Range(60, 170)), float(rng.Range(3.5, 6.0)));
    }
    CCanvas out = RenderGlass(c, f, std::vector<float>(size_t(H), 1.0f));
    DrawCoaming(out, 306.0f, 8.0f, 160.0f);

    const std::string title = "Drizzlex", sub = "for Flight Simulator X";
    CTextStyle big{0, 1.15f, 1.5f, 0.12f};
    big.scale = 380.0f / (TextWidth(title, CTextStyle{1.0f, big.thickness, big.spacing, big.slant}));
    CTextStyle small{0, 0.95f, 1.3f, 0.0f};
    small.scale = 300.0f / (TextWidth(sub, CTextStyle{1.0f, small.thickness, small.spacing, small.slant}));
    CMask titleMask(W, H), subMask(W, H);
    DrawText(titleMask, title, 0.5f * (float(W) - TextWidth(title, big)) - 4.0f, 142.0f, big);
    DrawText(subMask, sub, 0.5f * (float(W) - TextWidth(sub, small)), 196.0f, small);
    Shadow(out, titleMask, 3, 4, 4, 0.75f);
    Shadow(out, subMask, 2, 2, 2, 0.8f);
    Composite(out, titleMask, CColour{246, 249, 252}, 1.0f);
    Composite(out, subMask, CColour{206, 224, 242}, 1.0f);
    return out;
}

// ----------------------------------------------------------------- icon ----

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: artgen OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = true;
    const CCanvas bg = Background();
    ok = dzx::WriteFile(dir + "/background.bmp", dzx::EncodeBmp24(bg.w, bg.h, ToRgb8(bg))) && ok;
    const CCanvas sp = Splash();
    ok = dzx::WriteFile(dir + "/splash.bmp", dzx::EncodeBmp24(sp.w, sp.h, ToRgb8(sp))) && ok;
    ok = dzx::WriteFile(dir + "/drizzlex.ico", dzx::EncodeIco({Icon(16), Icon(32), Icon(48)})) && ok;
    return ok ? 0 : 1;
}
