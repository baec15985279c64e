/*
 * Keeps fixed-size program records back to back in one growable block, beside a vector of their
 * category bytes and a lazily filled hash multimap used to find equal records. addRecord searches
 * that index before copying in. append and assign add records without indexing them, and the next
 * search catches up. remove drops the whole index because later indices shift, while replace
 * patches only its own entry.
 */
#include "library/Lib_Prog_Obj.h"

#include <cstring>

namespace
{
constexpr int kNameOffset = 402;
constexpr int kNameLength = 16;
} // namespace

std::uint64_t Lib_Prog_Obj::hashOf(const void* r)
{
    // Mixes the record as 128 eight-byte words; memcpy reads each word without needing aligned
    // data.
    const auto* bytes = static_cast<const unsigned char*>(r);
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (int k = 0; k < kRecordSize; k += 8)
    {
        std::uint64_t word;
        std::memcpy(&word, bytes + k, sizeof word);
        h = (h ^ word) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    }
    return h;
}

void Lib_Prog_Obj::indexAll() const
{
    const int n = size();
    // An index covering more records than exist is rebuilt from record 0; otherwise only records
    // added since the last call are hashed.
    if (m_Indexed > n)
    {
        m_Index.clear();
        m_Indexed = 0;
    }
    for (; m_Indexed < n; ++m_Indexed)
        m_Index.emplace(hashOf(record(m_Indexed)), m_Indexed);
}

int Lib_Prog_Obj::indexOf(const void* r) const
{
    indexAll();
    int found = -1;
    const auto range = m_Index.equal_range(hashOf(r));
    for (auto it = range.first; it != range.second; ++it)
        if ((found < 0 || it->second < found) && std::memcmp(record(it->second), r, kRecordSize) == 0)
            found = it->second;
    return found;
}

int Lib_Prog_Obj::countOf(const void* r) const
{
    indexAll();
    int count = 0;
    const auto range = m_Index.equal_range(hashOf(r));
    for (auto it = range.first; it != range.second; ++it)
        if (std::memcmp(record(it->second), r, kRecordSize) == 0)
            ++count;
    return count;
}

bool Lib_Prog_Obj::ADD_ITEM(juce::MemoryBlock& block)
{
    return block.getSize() == (size_t) kRecordSize && addRecord(block.getData());
}

bool Lib_Prog_Obj::addRecord(const void* r)
{
    // indexOf brings the index up to date, so the indexAll below hashes only the new record.
    if (indexOf(r) >= 0)
        return false;
    std::memcpy(grow(kRecordSize), r, kRecordSize);
    m_Used += kRecordSize;
    m_Categories.push_back(static_cast<const juce::uint8*>(r)[kCategoryOffset]);
    indexAll();
    return true;
}

juce::uint8* Lib_Prog_Obj::grow(size_t count)
{
    if (m_Used + count > m_Data.getSize())
        m_Data.setSize(juce::jmax(m_Used + count, m_Data.getSize() + m_Data.getSize() / 2), false);
    return static_cast<juce::uint8*>(m_Data.getData()) + m_Used;
}

bool Lib_Prog_Obj::CompareNAME(int i, juce::MemoryBlock& block) const
{
    if (i < 0 || i >= size() || block.getSize() < (size_t) kNameOffset + kNameLength + 1)
        return false;
    return std::memcmp(record(i) + kNameOffset, static_cast<const char*>(block.getData()) + kNameOffset,
                       kNameLength + 1)
        == 0;
}

juce::String Lib_Prog_Obj::NAME(int i) const
{
    char name[kNameLength + 1] = {};
    for (int k = 0; k < kNameLength; ++k)
    {
        const auto b = record(i)[kNameOffset + k];
        // Example: a byte of 0 or 200 reads as 'A'.
        name[k] = b >= 32 && b <= 127 ? static_cast<char>(b) : 'A';
    }
    return juce::String(name, kNameLength);
}

void Lib_Prog_Obj::clear()
{
    m_Data.reset();
    m_Used = 0;
    m_Categories.clear();
    m_Index.clear();
    m_Indexed = 0;
}

void Lib_Prog_Obj::append(const Lib_Prog_Obj& other)
{
    const size_t count = other.m_Used;
    if (count == 0)
        return;
    // grow() may move the block, so the records of this very store are taken after it.
    auto* dest = grow(count);
    std::memcpy(dest, other.bytes(), count);
    m_Used += count;
    // The vector is copied first, so appending a store to itself does not insert from the vector
    // being grown; the new records stay unindexed until the next search.
    const auto categories = other.m_Categories;
    m_Categories.insert(m_Categories.end(), categories.begin(), categories.end());
}

void Lib_Prog_Obj::assign(juce::MemoryBlock&& block, size_t offset)
{
    clear();
    if (offset >= block.getSize())
        return;
    // Example: 5000 bytes from offset 100 give 4900 / 1024 = 4 records, or 4096 bytes; the other
    // 804 bytes stay as spare capacity.
    const size_t whole = (block.getSize() - offset) / kRecordSize * kRecordSize;
    if (whole == 0)
        return;
    m_Data = std::move(block);
    if (offset > 0)
        m_Data.removeSection(0, offset);
    m_Used = whole;
    m_Categories.resize(m_Used / kRecordSize);
    for (size_t i = 0; i < m_Categories.size(); ++i)
        m_Categories[i] = record((int) i)[kCategoryOffset];
}

void Lib_Prog_Obj::remove(int i)
{
    if (i < 0 || i >= size())
        return;
    auto* at = static_cast<juce::uint8*>(m_Data.getData()) + (size_t) i * kRecordSize;
    std::memmove(at, at + kRecordSize, m_Used - (size_t) (i + 1) * kRecordSize);
    m_Used -= kRecordSize;
    m_Categories.erase(m_Categories.begin() + i);
    // Every index behind i has shifted, so the whole index is dropped and rebuilt on the next
    // search.
    m_Index.clear();
    m_Indexed = 0;
}

void Lib_Prog_Obj::replace(int i, const void* r)
{
    if (i < 0 || i >= size())
        return;
    // Only an indexed record has an entry to patch, and it is found by its old hash before the
    // memcpy overwrites it; a record not yet indexed is hashed from its new bytes when it is
    // indexed.
    if (i < m_Indexed)
    {
        const auto range = m_Index.equal_range(hashOf(record(i)));
        for (auto it = range.first; it != range.second; ++it)
            if (it->second == i)
            {
                m_Index.erase(it);
                break;
            }
        m_Index.emplace(hashOf(r), i);
    }
    std::memcpy(static_cast<char*>(m_Data.getData()) + (size_t) i * kRecordSize, r, kRecordSize);
    m_Categories[(size_t) i] = static_cast<const juce::uint8*>(r)[kCategoryOffset];
}
