#pragma once

// Program records and library files as the library tests build them.

#include <juce_core/juce_core.h>

#include "device/programs/ProgramFormat.h"
#include "support/DeviceFiles.h"

namespace LibraryRecords
{
using DeviceFiles::Bytes;

// A record of pseudo-random bytes from seed, with its 16-character name (padded with blanks) and
// its category byte.
inline Bytes record(int seed, const std::string& name = "Program", int category = 1)
{
    Bytes r(ProgramFormat::kRecordSize);
    juce::Random random(seed);
    for (auto& b : r)
        b = static_cast<juce::uint8>(random.nextInt(256));
    for (int k = 0; k < ProgramFormat::kNameLength; ++k)
        r[(size_t) (ProgramFormat::kNameOffset + k)] = static_cast<juce::uint8>(k < (int) name.size() ? name[(size_t) k] : ' ');
    r[ProgramFormat::kCategory] = static_cast<juce::uint8>(category);
    return r;
}

inline juce::MemoryBlock block(const Bytes& bytes) { return { bytes.data(), bytes.size() }; }

inline Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

inline const Bytes& header() { static const Bytes h = DeviceFiles::bytesOf("Mopho  Libr >"); return h; }
inline const Bytes& trailer() { static const Bytes t = DeviceFiles::bytesOf("< Mopho  Libr"); return t; }

// A library file of the given records, as written.
inline Bytes libraryFile(const std::vector<Bytes>& records)
{
    Bytes file = header();
    for (const auto& r : records)
        file.insert(file.end(), r.begin(), r.end());
    file.insert(file.end(), trailer().begin(), trailer().end());
    return file;
}
} // namespace LibraryRecords
