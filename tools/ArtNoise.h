#pragma once
// Lattice value noise with a fixed hash: smooth, cheap and reproducible.
#include <cstdint>

namespace art {

float Hash(int x, int y, uint32_t seed);
float ValueNoise(float x, float y, uint32_t seed);
// Octaves of value noise, each at about twice the frequency and half the weight.
float Fbm(float x, float y, uint32_t seed, int octaves);

}  // namespace art
