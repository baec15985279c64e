#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "PatchVoice.h"

// Layer modes as the program record stores them.
constexpr int kLayerNormal = 0;
constexpr int kLayerSplit = 2; // the instrument: 1 stacks the layers, 2 splits the keyboard
constexpr int kLayerStack = 1;

// One program as the generator builds it: two layers and what both layers share.
struct FactoryProgram
{
    std::string name;
    int category = 0;
    int layerMode = kLayerNormal;
    int splitPoint = 60;
    PatchVoice a;
    PatchVoice b;

    std::array<std::uint8_t, 1024> record() const;
};

namespace FactoryPatches
{
FactoryProgram basicProgram();
std::vector<FactoryProgram> makeAll(); // every factory program, in bank order
} // namespace FactoryPatches
