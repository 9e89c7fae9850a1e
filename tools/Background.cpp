/*
 * Paints the dialog background: a vertical colour gradient with noise cloud, a warm glow and a
 * hill line, softened by a blur, then covered with water beads and runnels rendered on the glass
 * and finished with DrawCoaming. A fixed generator seed makes every run draw the same drops.
 */
#include "ArtNoise.h"
#include "ArtPictures.h"
#include "Coaming.h"
#include "GlassWater.h"

#include <cmath>

namespace art {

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
        // The last matching interval wins; a row on a shared stop such as y = 110 matches two
        // intervals, and both give that stop's colour.
        for (size_t i = 0; i + 1 < sizeof stops / sizeof stops[0]; ++i) {
            if (float(y) >= stops[i].y && float(y) <= stops[i + 1].y) {
                base = MixC(stops[i].c, stops[i + 1].c, Smoothstep(stops[i].y, stops[i + 1].y, float(y)));
            }
        }
        // Weight is 1 above row 120 and 0 below row 215, so clouds fade out in between.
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
            // Fbm lies in [0, 1), so the ridge sits between rows 420 and 430; rows below it mix
            // toward the haze colour.
            if (float(y) > ridge) col = MixC(col, CColour{186, 198, 212}, 0.55f);
            c.At(x, y) = col;
        }
    }
    Blur(c, 3, 3);

    CWaterField f(W, H, false);
    CRng rng(0xBAC6A0D1ull);
    // All three bands and the runnels draw from one generator, so reordering these calls changes
    // every later drop.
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
    // Strength falls from 1 above row 160 to 0.5 below row 240.
    for (int y = 0; y < H; ++y) strength[size_t(y)] = 1.0f - 0.5f * Smoothstep(160.0f, 240.0f, float(y));
    CCanvas out = RenderGlass(c, f, strength);
    DrawCoaming(out, 456.0f, 10.0f, 200.0f);
    return out;
}

}  // namespace art
