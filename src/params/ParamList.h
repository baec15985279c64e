#pragma once

// The descriptor rows of every layer-A parameter id (0..511) and of the extra ids 1024..1029.
// Plain data without JUCE so that build-time tools can link it on its own.

#include "params/Numbering.h"

struct ParamRow
{
    const char* name; // empty for unnamed ids
    short min;
    short max;
    short type;       // display type code
    short group;      // group code (section of the editor panel)
    bool host;        // has a host parameter
    short nrpn;       // -1 for none
};

namespace ParamList
{
constexpr int kLayerRows = Numbering::kLayerSize;
constexpr int kExtraRows = Numbering::kIds - Numbering::kProgramNumberId;
extern const ParamRow rows[kLayerRows + kExtraRows]; // rows[512 + k] is id 1024 + k
} // namespace ParamList
