// texgen OUTDIR
//
// Writes the 65 payload files the archive carries into OUTDIR:
//   DX9VCRainMoving0000..0015.bmp, DX9VCRainStopped0000..0015.bmp  (256x256 rain art)
//   VCRainMoving0000..0015.bmp, VCRainStopped0000..0015.bmp        (4x4, fully transparent)
//   VCRainError.txt                                                 (empty)
// Every texture carries its full mip chain; output is identical on every run.
#include "BmpWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using dzx::CImageRgba;
using dzx::CRgba8;
using dzx::CRng;
using dzx::CWaterField;

constexpr int kFrames = 16;
constexpr int kSize = 256;
constexpr float kPi = 3.14159265358979f;
constexpr size_t kDx9Bytes = 349594;
constexpr size_t kDx10Bytes = 154;

float Smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float Frac(float x) { return x - std::floor(x); }

// A drop pushed across the glass by the airflow. Its life spans one loop of
// the 16 frames, so frame 15 flows back into frame 0 without a jump.
struct CStreak {
    float x = 0, y = 0;         // where its run starts
    float dirX = 0, dirY = 0;   // direction of travel
    float travel = 0;           // pixels covered per loop
    float phase = 0;            // offset in the loop so drops do not move in step
    float r = 0;                // head radius
    float trailSpan = 0;        // part of the run the trail still covers
    float wobAmp = 0, wobFreq = 0, wobPhase = 0;
    float w2 = 0, p2 = 0, w3 = 0, p3 = 0;
    struct CLeft {
        float q, size, side;
    };
    std::vector<CLeft> left;     // droplets shed along the path
};

struct CBead {
    CWaterField::CBead shape;
    int born = 0;        // frame the bead lands on
    float finalR = 0;    // radius once grown
    float growFrames = 1;
};

std::vector<CStreak> MakeStreaks(CRng& rng, int count, float rMin, float rMax, float travelMin, float travelMax,
                                int leftMin, int leftMax) {
    // Airflow pushes water up the windshield and slightly outboard.
    const float baseAngle = std::atan2(-1.0f, 0.42f);
    std::vector<CStreak> out;
    for (int i = 0; i < count; ++i) {
        CStreak s;
        s.x = float(rng.Range(0, kSize));
        s.y = float(rng.Range(0, kSize));
        const float a = baseAngle + float(rng.Range(-0.14, 0.14));
        s.dirX = std::cos(a);
        s.dirY = std::sin(a);
        s.travel = float(rng.Range(travelMin, travelMax));
        s.phase = float(i) / float(count) + float(rng.Range(-0.02, 0.02));
        s.r = float(rMin + (rMax - rMin) * std::pow(rng.Uniform(), 1.6));
        s.trailSpan = float(rng.Range(0.22, 0.42));
        // Wobble in proportion to the run so short slides stay straight.
        s.wobAmp = float(rng.Range(0.3, 2.2)) * std::min(1.0f, s.travel / 150.0f);
        s.wobFreq = float(rng.Range(0.6, 2.2));
        s.wobPhase = float(rng.Range(0, 2 * kPi));
        s.w2 = float(rng.Range(0.0, 0.08));
        s.p2 = float(rng.Range(0, 2 * kPi));
        s.w3 = float(rng.Range(0.0, 0.06));
        s.p3 = float(rng.Range(0, 2 * kPi));
        const int n = leftMin + rng.Below(leftMax - leftMin + 1);
        for (int k = 0; k < n; ++k) {
            s.left.push_back({float(rng.Range(0.03, 0.9)), float(rng.Range(0.16, 0.42)), float(rng.Range(-0.9, 0.9))});
        }
        out.push_back(std::move(s));
    }
    return out;
}

void StreakPoint(const CStreak& s, float q, float& x, float& y) {
    const float along = s.travel * q;
    const float side = s.wobAmp * std::sin(2.0f * kPi * q * s.wobFreq + s.wobPhase);
    x = s.x + s.dirX * along - s.dirY * side;
    y = s.y + s.dirY * along + s.dirX * side;
}

void DrawStreak(CWaterField& f, const CStreak& s, int frame) {
    const float p = Frac(float(frame) / float(kFrames) + s.phase);
    const float grow = Smoothstep(0.0f, 0.1f, p);
    const float fade = 1.0f - Smoothstep(0.8f, 1.0f, p);
    if (grow * fade <= 0.01f) return;

    // Trail: a thin film thinning towards its old end.
    const float tail = std::max(0.0f, p - s.trailSpan);
    const int segments = 24;
    float px = 0, py = 0, pr = 0;
    for (int k = 0; k <= segments; ++k) {
        const float q = tail + (p - tail) * float(k) / float(segments);
        float x, y;
        StreakPoint(s, q, x, y);
        const float age = (p - q) / s.trailSpan;
        // Slight beading along the film so it reads as water, not a line.
        const float bead = 1.0f + 0.3f * std::sin(q * s.travel * 0.45f + s.wobPhase);
        const float r = s.r * (0.34f - 0.3f * age) * bead * fade;
        if (k > 0 && r > 0.15f) f.AddRod(px, py, pr, x, y, r, 0.5f);
        px = x;
        py = y;
        pr = r;
    }

    for (const CStreak::CLeft& l : s.left) {
        if (l.q >= p || p - l.q > 0.75f) continue;
        float x, y;
        StreakPoint(s, l.q, x, y);
        CWaterField::CBead b;
        b.x = x - s.dirY * l.side * s.r;
        b.y = y + s.dirX * l.side * s.r;
        b.r = s.r * l.size * fade * (1.0f - 0.35f * (p - l.q));
        b.flat = 0.55f;
        if (b.r > 0.3f) f.AddBead(b);
    }

    float hx, hy, ax, ay;
    StreakPoint(s, p, hx, hy);
    StreakPoint(s, std::max(0.0f, p - 0.02f), ax, ay);
    float mx = hx - ax, my = hy - ay;
    const float ml = std::sqrt(mx * mx + my * my);
    if (ml > 1e-4f) {
        mx /= ml;
        my /= ml;
    } else {
        mx = s.dirX;
        my = s.dirY;
    }
    CWaterField::CBead head;
    head.x = hx;
    head.y = hy;
    head.r = s.r * (0.45f + 0.55f * grow) * fade;
    head.dirX = mx;
    head.dirY = my;
    head.stretchFront = 1.05f;
    head.stretchBack = 1.7f;  // pulled out behind by the trail it leaves
    head.wobble2 = s.w2;
    head.phase2 = s.p2;
    head.wobble3 = s.w3;
    head.phase3 = s.p3;
    head.flat = 0.7f;
    if (head.r > 0.3f) f.AddBead(head);
}

// Shades a water field into straight-alpha texels: translucent body, darker
// rim where the surface tilts, bright highlight from a light above-left.
CImageRgba ShadeWater(const CWaterField& f) {
    const float lx = -0.45f, ly = -0.6f, lz = 0.66f;  // light, normalised below
    const float ll = std::sqrt(lx * lx + ly * ly + lz * lz);
    const float Lx = lx / ll, Ly = ly / ll, Lz = lz / ll;
    float hx = Lx, hy = Ly, hz = Lz + 1.0f;  // half vector with the viewer on +z
    const float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    hx /= hl;
    hy /= hl;
    hz /= hl;

    CImageRgba img(f.W(), f.H());
    const float base[3] = {196.0f, 210.0f, 224.0f};
    const float rimColour[3] = {96.0f, 112.0f, 132.0f};
    for (int y = 0; y < f.H(); ++y) {
        for (int x = 0; x < f.W(); ++x) {
            CRgba8& o = img.At(x, y);
            const float c = f.Cover(x, y);
            if (c <= 0.0f) {
                // Water colour under zero alpha keeps filtered edges from going dark.
                o = {uint8_t(base[0]), uint8_t(base[1]), uint8_t(base[2]), 0};
                continue;
            }
            float nx, ny, nz;
            f.Normal(x, y, nx, ny, nz);
            const float rim = std::clamp(1.0f - nz, 0.0f, 1.0f);
            const float ndl = nx * Lx + ny * Ly + nz * Lz;
            const float ndh = std::max(0.0f, nx * hx + ny * hy + nz * hz);
            const float glint = std::pow(ndh, 90.0f) * 1.2f + std::pow(ndh, 12.0f) * 0.18f;
            // Light passing through the drop gathers on the side away from the light.
            const float caustic = std::max(0.0f, -(nx * Lx + ny * Ly)) * (1.0f - rim) * 0.5f;
            const float rimMix = std::clamp(std::pow(rim, 0.8f) * 1.3f, 0.0f, 1.0f);
            float col[3];
            for (int k = 0; k < 3; ++k) {
                const float body = base[k] * (0.82f + 0.22f * ndl) + 40.0f * caustic;
                col[k] = body + (rimColour[k] - body) * rimMix;
                col[k] += (255.0f - col[k]) * std::min(1.0f, glint);
            }
            const float alpha = c * std::clamp(0.24f + 0.62f * rimMix + 0.35f * caustic + 0.9f * glint, 0.0f, 0.94f);
            o.r = uint8_t(std::clamp(col[0] + 0.5f, 0.0f, 255.0f));
            o.g = uint8_t(std::clamp(col[1] + 0.5f, 0.0f, 255.0f));
            o.b = uint8_t(std::clamp(col[2] + 0.5f, 0.0f, 255.0f));
            o.a = uint8_t(std::clamp(alpha * 255.0f + 0.5f, 0.0f, 255.0f));
            if (o.a == 0) o = {uint8_t(base[0]), uint8_t(base[1]), uint8_t(base[2]), 0};
        }
    }
    return img;
}

std::vector<CImageRgba> MovingFrames() {
    CRng rng(0xD21221E5A11ull);
    const std::vector<CStreak> big = MakeStreaks(rng, 24, 2.6f, 5.8f, 150.0f, 280.0f, 6, 14);
    const std::vector<CStreak> small = MakeStreaks(rng, 130, 0.7f, 1.8f, 6.0f, 30.0f, 0, 0);
    std::vector<CImageRgba> frames;
    for (int i = 0; i < kFrames; ++i) {
        CWaterField f(kSize, kSize, true);
        for (const CStreak& s : small) DrawStreak(f, s, i);
        for (const CStreak& s : big) DrawStreak(f, s, i);
        frames.push_back(ShadeWater(f));
    }
    return frames;
}

std::vector<CBead> MakeBeads(CRng& rng) {
    std::vector<CBead> beads;
    for (int i = 0; i < 460; ++i) {
        CBead b;
        b.shape.x = float(rng.Range(0, kSize));
        b.shape.y = float(rng.Range(0, kSize));
        // About a sixth of the beads are already there at frame 0.
        b.born = int(std::floor(std::pow(rng.Uniform(), 0.85) * 19.0)) - 3;
        b.finalR = float(0.8 + 3.6 * std::pow(rng.Uniform(), 2.2));
        b.growFrames = float(rng.Range(3.0, 9.0));
        const float a = float(rng.Range(0, 2 * kPi));
        b.shape.dirX = std::cos(a);
        b.shape.dirY = std::sin(a);
        b.shape.stretchFront = float(rng.Range(1.0, 1.15));
        b.shape.stretchBack = b.shape.stretchFront;
        b.shape.wobble2 = float(rng.Range(0.0, 0.1));
        b.shape.phase2 = float(rng.Range(0, 2 * kPi));
        b.shape.wobble3 = float(rng.Range(0.0, 0.07));
        b.shape.phase3 = float(rng.Range(0, 2 * kPi));
        b.shape.flat = float(rng.Range(0.55, 0.75));
        beads.push_back(b);
    }
    // A few drops that keep collecting water and end up large, sagging down.
    for (int i = 0; i < 14; ++i) {
        CBead b;
        b.shape.x = float(rng.Range(0, kSize));
        b.shape.y = float(rng.Range(0, kSize));
        b.born = 2 + rng.Below(10);
        b.finalR = float(rng.Range(5.0, 8.5));
        b.growFrames = float(rng.Range(5.0, 10.0));
        b.shape.dirX = 0.0f;
        b.shape.dirY = 1.0f;
        b.shape.stretchFront = float(rng.Range(1.1, 1.3));
        b.shape.stretchBack = 1.0f;
        b.shape.wobble2 = float(rng.Range(0.02, 0.08));
        b.shape.phase2 = float(rng.Range(0, 2 * kPi));
        b.shape.wobble3 = float(rng.Range(0.02, 0.07));
        b.shape.phase3 = float(rng.Range(0, 2 * kPi));
        b.shape.flat = 0.7f;
        beads.push_back(b);
    }
    return beads;
}

std::vector<CImageRgba> StoppedFrames() {
    CRng rng(0x57A7D20BEADull);
    const std::vector<CBead> beads = MakeBeads(rng);
    std::vector<CImageRgba> frames;
    for (int i = 0; i < kFrames; ++i) {
        std::vector<CWaterField::CBead> live;
        for (const CBead& b : beads) {
            if (b.born > i) continue;
            const float t = std::min(1.0f, float(i - b.born + 1) / b.growFrames);
            CWaterField::CBead s = b.shape;
            s.r = b.finalR * (0.45f + 0.55f * t);
            live.push_back(s);
        }
        // A growing drop swallows the smaller beads it reaches: water gathers.
        std::vector<bool> gone(live.size(), false);
        for (size_t a = 0; a < live.size(); ++a) {
            for (size_t b = 0; b < live.size(); ++b) {
                if (a == b || live[b].r <= live[a].r) continue;
                const float dx = live[a].x - live[b].x, dy = live[a].y - live[b].y;
                const float wx = std::fabs(dx) > kSize / 2 ? kSize - std::fabs(dx) : std::fabs(dx);
                const float wy = std::fabs(dy) > kSize / 2 ? kSize - std::fabs(dy) : std::fabs(dy);
                if (std::sqrt(wx * wx + wy * wy) < live[b].r * 0.9f + live[a].r * 0.3f) {
                    gone[a] = true;
                    break;
                }
            }
        }
        CWaterField f(kSize, kSize, true);
        for (size_t k = 0; k < live.size(); ++k) {
            if (!gone[k]) f.AddBead(live[k]);
        }
        frames.push_back(ShadeWater(f));
    }
    return frames;
}

std::string FrameName(const char* prefix, int i) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%04d.bmp", prefix, i);
    return buf;
}

bool WriteTexture(const std::string& dir, const std::string& name, const CImageRgba& img, size_t expected) {
    const std::vector<uint8_t> bytes = dzx::EncodeTextureBmp(img);
    if (bytes.size() != expected) {
        std::fprintf(stderr, "texgen: %s would be %zu bytes, expected %zu\n", name.c_str(), bytes.size(), expected);
        std::abort();
    }
    return dzx::WriteFile(dir + "/" + name, bytes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: texgen OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    if (dzx::TextureFileSize(kSize, kSize) != kDx9Bytes || dzx::TextureFileSize(4, 4) != kDx10Bytes) {
        std::fprintf(stderr, "texgen: texture size arithmetic is off\n");
        std::abort();
    }

    bool ok = true;
    const std::vector<CImageRgba> moving = MovingFrames();
    const std::vector<CImageRgba> stopped = StoppedFrames();
    for (int i = 0; i < kFrames; ++i) {
        ok = WriteTexture(dir, FrameName("DX9VCRainMoving", i), moving[size_t(i)], kDx9Bytes) && ok;
        ok = WriteTexture(dir, FrameName("DX9VCRainStopped", i), stopped[size_t(i)], kDx9Bytes) && ok;
    }

    // DX 10 draws its own rain; these only need to exist and be invisible.
    const CImageRgba blank(4, 4);
    for (int i = 0; i < kFrames; ++i) {
        ok = WriteTexture(dir, FrameName("VCRainMoving", i), blank, kDx10Bytes) && ok;
        ok = WriteTexture(dir, FrameName("VCRainStopped", i), blank, kDx10Bytes) && ok;
    }
    ok = dzx::WriteFile(dir + "/VCRainError.txt", {}) && ok;
    return ok ? 0 : 1;
}
