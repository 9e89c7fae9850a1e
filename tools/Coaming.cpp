/*
 * Paints a dark padded rise across the lower canvas, blending it over what is already there. Its
 * top edge sits at edgeY at the sides and peaks rise pixels higher at the centre, following a
 * Gaussian profile that `width` controls.
 */
#include "Coaming.h"

#include <cmath>

namespace art {

void DrawCoaming(CCanvas& c, float edgeY, float rise, float width) {
    const float cx = 0.5f * float(c.w);
    for (int y = 0; y < c.h; ++y) {
        for (int x = 0; x < c.w; ++x) {
            const float u = (float(x) + 0.5f - cx) / width;
            const float top = edgeY - rise * std::exp(-u * u);
            const float fy = float(y) + 0.5f;
            // Coverage ramps from 0 to 1 across one pixel around the top edge to anti-alias it.
            // For example, fy - top = -0.2 gives 0.3.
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

}  // namespace art
