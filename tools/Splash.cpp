/*
 * Paints the 499x320 splash picture in stages, each drawn over what the previous one left. First
 * come a sky and ground gradient with noise and a warm glow at the horizon, then scattered horizon
 * lights and a blur. Rain is then laid on glass in front of that scene, the coaming is drawn over
 * the water, and the title and subtitle are shadowed and composited last. Two CRng objects with
 * fixed seeds place the lights and the water.
 */
#include "ArtNoise.h"
#include "ArtPictures.h"
#include "Coaming.h"
#include "GlassWater.h"
#include "StrokeFont.h"

#include <cmath>
#include <string>

namespace art {

CCanvas Splash() {
    const int W = 499, H = 320;
    CCanvas c(W, H);
    const float horizon = 252.0f;
    for (int y = 0; y < H; ++y) {
        const float fy = float(y);
        CColour col;
        if (fy < horizon) {
            // Sky goes from deep blue to mid blue over the first 170 rows, then towards a mauve
            // haze at the horizon.
            col = MixC(CColour{14, 24, 46}, CColour{40, 60, 96}, Smoothstep(0.0f, 170.0f, fy));
            col = MixC(col, CColour{118, 104, 112}, Smoothstep(170.0f, horizon, fy));
        } else {
            col = MixC(CColour{40, 40, 48}, CColour{16, 18, 24}, Smoothstep(horizon, horizon + 40.0f, fy));
        }
        for (int x = 0; x < W; ++x) {
            CColour p = col;
            if (fy < horizon) {
                const float n = Fbm(float(x) / 120.0f, fy / 40.0f, 31u, 5);
                // Noise fades out between rows 150 and 252, so the haze close to the horizon stays
                // smooth.
                const float k = (n - 0.5f) * 40.0f * (1.0f - Smoothstep(150.0f, horizon, fy));
                p = {p.r + k, p.g + k, p.b + k * 1.1f};
            }
            // Elliptical glow centred at x 340 on the horizon, spread 220 pixels across and 40
            // down.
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
        // pow(u, 1.8) bunches the lights towards the horizon, from 2 to 24 pixels below it.
        const float ly = horizon + 2.0f + float(std::pow(lights.Uniform(), 1.8) * 22.0);
        const float lr = float(lights.Range(1.0, 2.6));
        const int kind = lights.Below(3);
        const CColour lc = kind == 0 ? CColour{255, 170, 80} : kind == 1 ? CColour{255, 236, 200} : CColour{150, 190, 255};
        const float power = float(lights.Range(0.6, 1.0));
        // Each light touches at most a 17x17 box, clipped to the canvas. Its disc edge fades over
        // one pixel.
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
    // Blurring before the water goes on means the lenses refract an already soft background.
    Blur(c, 2, 3);

    CWaterField f(W, H, false);
    CRng rng(0x5B1A5Full);
    AddBeads(f, rng, 520, 0, 0, float(W), float(H), 0.8f, 6.0f, 2.1f);
    for (int i = 0; i < 7; ++i) {
        const float x = float(rng.Range(10, W - 10));
        const float top = float(rng.Range(-20, 120));
        AddRunnel(f, rng, x, top, top + float(rng.Range(60, 170)), float(rng.Range(3.5, 6.0)));
    }
    // Strength is 1 in every row, so the water shows equally from top to bottom.
    CCanvas out = RenderGlass(c, f, std::vector<float>(size_t(H), 1.0f));
    DrawCoaming(out, 306.0f, 8.0f, 160.0f);

    const std::string title = "Drizzlex", sub = "for Flight Simulator X";
    CTextStyle big{0, 1.15f, 1.5f, 0.12f};
    // TextWidth is linear in scale, so dividing the target by the width at scale 1 makes the title
    // exactly 380 pixels wide.
    big.scale = 380.0f / (TextWidth(title, CTextStyle{1.0f, big.thickness, big.spacing, big.slant}));
    CTextStyle small{0, 0.95f, 1.3f, 0.0f};
    small.scale = 300.0f / (TextWidth(sub, CTextStyle{1.0f, small.thickness, small.spacing, small.slant}));
    CMask titleMask(W, H), subMask(W, H);
    // Centred horizontally, then nudged 4 pixels left.
    DrawText(titleMask, title, 0.5f * (float(W) - TextWidth(title, big)) - 4.0f, 142.0f, big);
    DrawText(subMask, sub, 0.5f * (float(W) - TextWidth(sub, small)), 196.0f, small);
    // Shadows go onto the picture before the text colour, so the letters sit on top of their own
    // shadows.
    Shadow(out, titleMask, 3, 4, 4, 0.75f);
    Shadow(out, subMask, 2, 2, 2, 0.8f);
    Composite(out, titleMask, CColour{246, 249, 252}, 1.0f);
    Composite(out, subMask, CColour{206, 224, 242}, 1.0f);
    return out;
}

}  // namespace art
