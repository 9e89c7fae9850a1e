#pragma once
// Water on the glass: beads and runnels laid into a water field, and the
// field rendered as lenses over the scene behind it.
#include "ArtCanvas.h"

#include <vector>

namespace art {

void AddBeads(CWaterField& f, CRng& rng, int count, float x0, float y0, float x1, float y1, float rMin, float rMax,
              float skew);
// A drop that ran down the glass: a wavering film ending in a heavy bead.
void AddRunnel(CWaterField& f, CRng& rng, float x, float yTop, float yBottom, float r);
// Each drop is a small lens: it shows the scene behind it flipped and shrunk,
// with a dark rim where the surface turns away and a sharp highlight.
CCanvas RenderGlass(const CCanvas& scene, const CWaterField& f, const std::vector<float>& strengthByRow);

}  // namespace art
