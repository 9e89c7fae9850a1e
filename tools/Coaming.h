#pragma once
#include "ArtCanvas.h"

namespace art {

// Dark glareshield along the bottom edge, nearer than the glass: drawn last.
void DrawCoaming(CCanvas& c, float edgeY, float rise, float width);

}  // namespace art
