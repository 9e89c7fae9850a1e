#pragma once
// A built-in stroke font, so the generator needs nothing but the compiler:
// glyphs are polylines, drawn as anti-aliased thick strokes into a mask.
#include "ArtCanvas.h"

#include <string>
#include <utility>
#include <vector>

namespace art {

struct CGlyph {
    float width = 0;  // ink width in font units
    std::vector<std::vector<std::pair<float, float>>> strokes;
};

// Units: baseline at y = 0, y grows upwards, x-height 5, capitals 8.
CGlyph MakeGlyph(char c);

struct CTextStyle {
    float scale;      // pixels per font unit
    float thickness;  // stroke width in font units
    float spacing;    // gap between glyphs in font units
    float slant;      // x shift per unit of height
};

float TextWidth(const std::string& s, const CTextStyle& st);
// Draws s with its left ink edge at x and its baseline at y (pixels).
void DrawText(CMask& m, const std::string& s, float x, float baseline, const CTextStyle& st);

}  // namespace art
