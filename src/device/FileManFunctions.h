#pragma once

#include <juce_core/juce_core.h>

// Whole-file reads and writes shared by every file of the plug-in.
class FileManFunctions
{
public:
    // No real file of the plug-in comes near this; anything larger is taken as unreadable.
    static constexpr juce::int64 kMaxFileSize = 16 * 1024 * 1024;

    // The whole content of file; empty when it is missing, a folder, empty, unreadable or larger
    // than kMaxFileSize.
    static juce::MemoryBlock ReadWhole(const juce::File& file);
    // The same with a limit of its own, for files that may grow past kMaxFileSize.
    static juce::MemoryBlock ReadWhole(const juce::File& file, juce::int64 maxSize);

    // At most the first count bytes of file; empty when it is missing, a folder or unreadable.
    static juce::MemoryBlock ReadHead(const juce::File& file, size_t count);

    // At most count bytes of file from offset on; empty when it is missing, a folder or unreadable.
    static juce::MemoryBlock ReadRange(const juce::File& file, juce::int64 offset, size_t count);

    // What a symbolic link finally points to, followed through every link on the way (a missing
    // target included); file itself when it is no link; none for a loop of links.
    static juce::File LinkTarget(const juce::File& file);

    // The file a replacement of requested writes: its folder and then itself followed through
    // every symbolic link; none for a loop of links.
    static juce::File ReplacedFile(const juce::File& requested);

    // Replaces file by the bytes through a checked temporary file in the same folder, creating
    // the folder when missing. A file (or its folder) that is a symbolic link stays one: the
    // link's target is replaced. On any failure, and for no data, the previous file stays as it
    // was and the result is false.
    static bool ReplaceWhole(const juce::File& file, const void* data, size_t size);
    static bool ReplaceWhole(const juce::File& file, const juce::MemoryBlock& data);

    // One stretch of bytes of a file written from several buffers.
    struct Piece
    {
        const void* data;
        size_t size;
    };
    // As above, the file's content being the pieces one after the other.
    static bool ReplaceWhole(const juce::File& file, std::initializer_list<Piece> pieces);
};
