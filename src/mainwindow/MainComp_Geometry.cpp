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

int getValue(const juce::MemoryBlock& record, int k)
{
    const auto* bytes = static_cast<const juce::uint8*>(record.getData());
    return (bytes[2 * k] << 8) | bytes[2 * k + 1];
}

// Scales travel as thousandths, cut to an integer as a float product.
int thousandths(float scale) { return static_cast<int>(scale * 1000.0f); }
} // namespace

juce::MemoryBlock MainComp::GeometryRecord(const MidiCntrState::Geometry& geometry)
{
    juce::MemoryBlock record(kGeometryFileSize, true);
    for (int i = 0; i < 4; ++i)
        putValue(record, i, geometry.mainBounds[i]);
    // Positions of the editor panel and the keyboard are not kept: their values stay 0.
    putValue(record, 6, geometry.editorBounds[2]);
    putValue(record, 7, geometry.editorBounds[3]);
    putValue(record, 10, geometry.keyboardBounds[2]);
    putValue(record, 11, geometry.keyboardBounds[3]);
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
