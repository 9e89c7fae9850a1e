/*
 * Lays randomised beads and tapering runnels into a CWaterField, then renders that field as small
 * lenses over a scene canvas. Shapes are added first and RenderGlass reads the finished field
 * once. Each bead and runnel takes all of its random values from the CRng passed in, in a fixed
 * order per call.
 */
#include "GlassWater.h"

#include <cmath>

namespace art {

void AddBeads(CWaterField& f, CRng& rng, int count, float x0, float y0, float x1, float y1, float rMin, float rMax,
              float skew) {
    for (int i = 0; i < count; ++i) {
        CWaterField::CBead b;
        b.x = float(rng.Range(x0, x1));
        b.y = float(rng.Range(y0, y1));
        // With skew above 1, pow pushes most radii towards rMin. For example, skew 2.1 and a
        // uniform draw of 0.5 give 0.23 of the span.
        b.r = float(rMin + (rMax - rMin) * std::pow(rng.Uniform(), skew));
        const float a = float(rng.Range(0, 2 * kPi));
        b.dirX = std::cos(a);
        b.dirY = std::sin(a);
        // Front and back stretch are set equal, so each bead is symmetric along its random axis.
        b.stretchFront = b.stretchBack = float(rng.Range(1.0, 1.15));
        b.wobble2 = float(rng.Range(0.0, 0.1));
        b.phase2 = float(rng.Range(0, 2 * kPi));
        b.wobble3 = float(rng.Range(0.0, 0.06));
        b.phase3 = float(rng.Range(0, 2 * kPi));
        b.flat = float(rng.Range(0.55, 0.75));
        f.AddBead(b);
    }
}

void AddRunnel(CWaterField& f, CRng& rng, float x, float yTop, float yBottom, float r) {
    const float wob = float(rng.Range(1.5, 4.0)), freq = float(rng.Range(0.015, 0.04));
    const float ph = float(rng.Range(0, 2 * kPi));
    // Adds one rod per roughly 3 pixels of run, with at least 4. A 60-pixel run gives 20 rods.
    const int steps = std::max(4, int((yBottom - yTop) / 3.0f));
    // The start point uses the same sine as the loop, so the first rod joins the path without a
    // kink. The film starts at a fifth of r.
    float px = x + wob * std::sin(ph + yTop * freq), py = yTop, pr = 0.2f * r;
    for (int k = 1; k <= steps; ++k) {
        const float y = yTop + (yBottom - yTop) * float(k) / float(steps);
        const float t = float(k) / float(steps);
        const float nx = x + wob * std::sin(ph + y * freq);
        // Radius grows from 0.2r at the top to 0.4r at the bottom, with a ripple of up to 20%
        // either way.
        const float nr = r * (0.2f + 0.2f * t) * (1.0f + 0.2f * std::sin(y * 0.5f + ph));
        f.AddRod(px, py, pr, nx, y, nr, 0.5f);
        px = nx;
        py = y;
        pr = nr;
    }
    // After the loop, px and py are the last path point, so the head bead sits exactly at the end
    // of the film.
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

CCanvas RenderGlass(const CCanvas& scene, const CWaterField& f, const std::vector<float>& strengthByRow) {
    // Light direction and the Blinn half vector (viewer on +z) are normalised once per call, not
    // per pixel.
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
        // strengthByRow needs at least scene.h entries. Each entry scales how strongly water shows
        // over that row.
        const float strength = strengthByRow[size_t(y)];
        for (int x = 0; x < scene.w; ++x) {
            const float c = f.Cover(x, y);
            if (c <= 0.0f) continue;
            float nx, ny, nz;
            f.Normal(x, y, nx, ny, nz);
            const float r = f.Radius(x, y);
            // Rim darkening rises as the normal tilts away from the viewer. The 0.8 power and the
            // 1.3 gain saturate it before the very edge.
            const float rim = std::clamp(std::pow(1.0f - nz, 0.8f) * 1.3f, 0.0f, 1.0f);
            const float ndh = std::max(0.0f, nx * hx + ny * hy + nz * hz);
            const float glint = std::min(1.0f, std::pow(ndh, 90.0f) * 1.1f + std::pow(ndh, 14.0f) * 0.12f);
            const float caustic = std::max(0.0f, -(nx * Lx + ny * Ly)) * (1.0f - rim) * 0.35f;
            // Samples the scene displaced against the normal, scaled by the local radius, so
            // larger drops bend the background further.
            CColour s = scene.Sample(float(x) + 0.5f - nx * r * 1.9f, float(y) + 0.5f - ny * r * 1.9f);
            const float gain = (1.04f + caustic) * (1.0f - 0.45f * rim);
            s = {s.r * gain + 6.0f, s.g * gain + 6.0f, s.b * gain + 8.0f};
            s = MixC(s, CColour{255, 255, 255}, glint);
            // Blends from the unrefracted scene pixel, so where coverage or row strength is 0 the
            // background stays as it was.
            out.At(x, y) = MixC(scene.Get(x, y), s, c * strength);
        }
    }
    return out;
}

}  // namespace art
