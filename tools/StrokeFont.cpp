/*
 * Builds polyline glyphs for a small set of characters and rasterises text into a coverage mask.
 * MakeGlyph gives strokes in font units with y up. TextWidth and DrawText advance the pen by the
 * same amount per glyph (width, spacing and thickness), so a measured width matches what is drawn.
 * Each polyline segment is drawn as a round-capped thick line, keeping the maximum coverage so
 * joints and overlaps do not build up.
 */
#include "StrokeFont.h"

#include <cmath>

namespace art {

namespace {

// A straight stroke is a two-point polyline.
void Line(CGlyph& g, float x0, float y0, float x1, float y1) { g.strokes.push_back({{x0, y0}, {x1, y1}}); }

void Arc(CGlyph& g, float cx, float cy, float rx, float ry, float a0, float a1) {
    // One segment per 7.5 degrees of sweep, with at least 6. A full circle gets 48 segments and a
    // quarter arc 12.
    const int steps = std::max(6, int(std::fabs(a1 - a0) / 7.5f));
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i <= steps; ++i) {
        // Angles are in degrees and go from a0 to a1, so a1 below a0 sweeps clockwise in y-up
        // glyph space.
        const float a = (a0 + (a1 - a0) * float(i) / float(steps)) * kPi / 180.0f;
        pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    g.strokes.push_back(pts);
}

// Coverage of a thick segment from its distance, so edges come out anti-aliased.
void StrokeSegment(CMask& m, float x0, float y0, float x1, float y1, float halfWidth) {
    // Bounding box of the segment, padded by half the width plus one pixel and clipped to the
    // mask.
    const int bx0 = std::max(0, int(std::floor(std::min(x0, x1) - halfWidth - 1)));
    const int bx1 = std::min(m.w - 1, int(std::ceil(std::max(x0, x1) + halfWidth + 1)));
    const int by0 = std::max(0, int(std::floor(std::min(y0, y1) - halfWidth - 1)));
    const int by1 = std::min(m.h - 1, int(std::ceil(std::max(y0, y1) + halfWidth + 1)));
    const float dx = x1 - x0, dy = y1 - y0;
    // The floor on the length keeps a zero-length segment from dividing by zero. That case gives t
    // = 0, so the segment draws a round dot.
    const float len2 = std::max(dx * dx + dy * dy, 1e-6f);
    for (int y = by0; y <= by1; ++y) {
        for (int x = bx0; x <= bx1; ++x) {
            const float px = float(x) + 0.5f - x0, py = float(y) + 0.5f - y0;
            // Projects the pixel centre onto the segment, clamped to its ends, giving round caps.
            const float t = std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f);
            const float ex = px - t * dx, ey = py - t * dy;
            // Coverage falls from 1 to 0 over one pixel around distance halfWidth. For example,
            // halfWidth 2 at distance 2.3 gives 0.2.
            const float cov = std::clamp(halfWidth + 0.5f - std::sqrt(ex * ex + ey * ey), 0.0f, 1.0f);
            float& v = m.At(x, y);
            // Keeping the maximum rather than adding means overlapping segments never exceed the
            // coverage of a single stroke.
            v = std::max(v, cov);
        }
    }
}

}  // namespace

CGlyph MakeGlyph(char c) {
    CGlyph g;
    switch (c) {
    case 'D':
        g.width = 5.6f;
        Line(g, 0, 0, 0, 8);
        Line(g, 0, 8, 2, 8);
        // A half ellipse from the top, round the right side, to the bottom, making the bowl of the
        // D.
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
        // A width of 0 means the ink is only the stroke's own thickness, which the advance adds.
        // The 0.05-long segment draws as a round dot.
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
    // Unknown characters draw nothing but still advance the pen like a space.
    default:  // space and anything unsupported: advance only
        g.width = 1.2f;
        break;
    }
    return g;
}

// Sums glyph widths, with spacing plus thickness between neighbours and one extra thickness for
// the half strokes at both ends. For example, "lo" with thickness 1 and spacing 1.5 is (0 + 2.5 +
// 4.6 + 1) * scale = 8.1 * scale.
float TextWidth(const std::string& s, const CTextStyle& st) {
    float w = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        w += MakeGlyph(s[i]).width;
        if (i + 1 < s.size()) w += st.spacing + st.thickness;
    }
    return (w + st.thickness) * st.scale;
}

void DrawText(CMask& m, const std::string& s, float x, float baseline, const CTextStyle& st) {
    // The pen starts half a stroke in, so the left edge of the ink lands on x.
    float pen = x + 0.5f * st.thickness * st.scale;
    const float hw = 0.5f * st.thickness * st.scale;
    for (char ch : s) {
        const CGlyph g = MakeGlyph(ch);
        for (const auto& stroke : g.strokes) {
            for (size_t i = 0; i + 1 < stroke.size(); ++i) {
                const auto& a = stroke[i];
                const auto& b = stroke[i + 1];
                // Slant shears x in proportion to height above the baseline. y is subtracted
                // because pixel rows grow downwards.
                StrokeSegment(m, pen + (a.first + st.slant * a.second) * st.scale, baseline - a.second * st.scale,
                              pen + (b.first + st.slant * b.second) * st.scale, baseline - b.second * st.scale, hw);
            }
        }
        // Same advance as TextWidth, so text drawn at a centred x stays centred.
        pen += (g.width + st.spacing + st.thickness) * st.scale;
    }
}

}  // namespace art
