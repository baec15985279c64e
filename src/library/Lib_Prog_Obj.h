#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

// An ordered store of 1024-byte program records held back to back in one block. Appending through
// ADD_ITEM skips a record that is already stored byte for byte; a hash index of the records keeps
// that check cheap however large the store grows.
class Lib_Prog_Obj
{
public:
    static constexpr int kRecordSize = 1024;
    static constexpr int kCategoryOffset = 426;

    // Appends block unless it is not 1024 bytes long or an equal record is stored; true when added.
    bool ADD_ITEM(juce::MemoryBlock& block);
    // The same for the 1024 bytes at r.
    bool addRecord(const void* r);
    // Bytes 402-418 (the name and the byte behind it) of record i equal those of block.
    bool CompareNAME(int i, juce::MemoryBlock& block) const;
    // The 16 name characters of record i; a byte outside 32-127 reads as "A". 0 <= i < size().
    juce::String NAME(int i) const;

    int size() const { return static_cast<int>(m_Used / kRecordSize); }
    bool isEmpty() const { return m_Used == 0; }
    const juce::uint8* record(int i) const { return bytes() + (size_t) i * kRecordSize; }
    juce::uint8 byteOf(int i, int offset) const { return record(i)[offset]; }
    // The category byte of record i, from a compact copy kept beside the records.
    juce::uint8 categoryOf(int i) const { return m_Categories[(size_t) i]; }
    juce::MemoryBlock recordCopy(int i) const { return { record(i), (size_t) kRecordSize }; }
    // All records back to back: byteSize() bytes.
    const juce::uint8* bytes() const { return static_cast<const juce::uint8*>(m_Data.getData()); }
    size_t byteSize() const { return m_Used; }

    // The lowest index of a record equal to the 1024 bytes at r, -1 when none is.
    int indexOf(const void* r) const;
    // How many stored records equal the 1024 bytes at r.
    int countOf(const void* r) const;

    void clear();
    // Appends every record of other as it is, duplicates included.
    void append(const Lib_Prog_Obj& other);
    // Replaces the store by the whole records of block from offset on (a partial one falls away).
    void assign(juce::MemoryBlock&& block, size_t offset);
    // Removes record i; the records behind it move up by one.
    void remove(int i);
    // Replaces record i by the 1024 bytes at r.
    void replace(int i, const void* r);

private:
    static std::uint64_t hashOf(const void* r);
    void indexAll() const;
    // Room for count more bytes behind the used ones, growing by half at least.
    juce::uint8* grow(size_t count);

    // The block's size is its capacity; m_Used bytes of it hold records.
    juce::MemoryBlock m_Data;
    size_t m_Used = 0;
    std::vector<juce::uint8> m_Categories;
    // Hash of a record -> its index, covering records 0 .. m_Indexed - 1; the rest is indexed
    // when next asked, so a store filled from a file costs nothing until it is searched.
    mutable std::unordered_multimap<std::uint64_t, int> m_Index;
    mutable int m_Indexed = 0;
};
