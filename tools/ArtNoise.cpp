/*
 * Hashes integer lattice points to values in [0, 1), blends between them with a cubic fade and
 * sums scaled octaves into fractal noise; the same inputs always give the same value.
 */
#include "ArtNoise.h"
#include "ArtCanvas.h"

#include <cmath>

namespace art {

float Hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8DA6B343u ^ uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return float(h & 0xFFFFFF) / float(0x1000000);
}

float ValueNoise(float x, float y, uint32_t seed) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - float(x0), fy = y - float(y0);
    // The cubic fade makes the slope zero at each lattice point, so cells join without creases.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    const float a = Mix(Hash(x0, y0, seed), Hash(x0 + 1, y0, seed), fx);
    const float b = Mix(Hash(x0, y0 + 1, seed), Hash(x0 + 1, y0 + 1, seed), fx);
    return Mix(a, b, fy);
}

float Fbm(float x, float y, uint32_t seed, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * ValueNoise(x, y, seed + uint32_t(i) * 101u);
        norm += amp;
        amp *= 0.5f;
        x *= 2.03f;
        y *= 2.03f;
    }
    // Dividing by the summed weights keeps the result in [0, 1): three octaves weigh 0.875.
    return sum / norm;
}

}  // namespace art
