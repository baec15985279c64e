#include "mainwindow/MainComp.h"

#include "device/FileMan.h"
#include "device/FileManFunctions.h"

namespace
{
constexpr int kValueCount = 14;

// Value k of the record sits at bytes 2k and 2k + 1, high byte first.
void putValue(juce::MemoryBlock& record, int k, int value)
{
    record[2 * k] = static_cast<char>((value >> 8) & 0xFF);
    record[2 * k + 1] = static_cast<char>(value & 0xFF);
}

// Signed: a damaged or foreign file may hold anything, and a negative size falls back to the
// default like any other size too small to use.
int getValue(const juce::MemoryBlock& record, int k)
{
    const auto* bytes = static_cast<const juce::uint8*>(record.getData());
    return static_cast<juce::int16>(static_cast<juce::uint16>((bytes[2 * k] << 8) | bytes[2 * k + 1]));
}

// Scales travel as thousandths, cut to an integer as a float product.
int thousandths(float scale) { return static_cast<int>(scale * 1000.0f); }
} // namespace

juce::MemoryBlock MainComp::GeometryRecord(const MidiCntrState::Geometry& geometry)
{
    juce::MemoryBlock record(kGeometryFileSize, true);
    for (int i = 0; i < 4; ++i)
    {
        putValue(record, i, geometry.mainBounds[i]);
        putValue(record, 4 + i, geometry.editorBounds[i]);
        putValue(record, 8 + i, geometry.keyboardBounds[i]);
    }
    putValue(record, 12, thousandths(geometry.editorScale));
    putValue(record, 13, thousandths(geometry.keyboardScale));
    return record;
}

bool MainComp::ReadGeometryRecord(const juce::MemoryBlock& record, MidiCntrState::Geometry& geometry)
{
    if (record.getSize() < static_cast<size_t>(kGeometryBytesRead))
        return false;

    int values[kValueCount];
    for (int k = 0; k < kValueCount; ++k)
        values[k] = getValue(record, k);

    for (int i = 0; i < 4; ++i)
    {
        geometry.mainBounds[i] = values[i];
        geometry.editorBounds[i] = values[4 + i];
        geometry.keyboardBounds[i] = values[8 + i];
    }
    geometry.savedKeyboardHeight = values[11];
    geometry.editorScale = geometry.savedEditorScale = static_cast<float>(values[12]) / 1000.0f;
    geometry.keyboardScale = geometry.savedKeyboardScale = static_cast<float>(values[13]) / 1000.0f;
    return true;
}

void MainComp::LoadGeometry(MidiCntrState& state)
{
    const auto record = state.OpenFileM(FileMan::setting_LTWHFile());
    ReadGeometryRecord(record, state.m_Geometry);
}

// A file that cannot be written keeps its previous content; nothing is reported.
void MainComp::SaveGeometry() const
{
    FileManFunctions::ReplaceWhole(FileMan::setting_LTWHFile(), GeometryRecord(m_State.m_Geometry));
}
