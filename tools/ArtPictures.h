#pragma once
// The three pieces of artwork.
#include "ArtCanvas.h"

namespace art {

// 654x467: rain on cockpit glass at dusk, pale lower half for the dialog's text.
CCanvas Background();
// 499x320: "Drizzlex" / "for Flight Simulator X" over rain on glass at night.
CCanvas Splash();
// A rain drop of size x size pixels, lit from the upper left, on transparency.
CImageRgba Icon(int size);

}  // namespace art
