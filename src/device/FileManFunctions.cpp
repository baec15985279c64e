#include "device/FileManFunctions.h"

#include <filesystem>

juce::MemoryBlock FileManFunctions::ReadWhole(const juce::File& file) { return ReadWhole(file, kMaxFileSize); }

juce::MemoryBlock FileManFunctions::ReadWhole(const juce::File& file, juce::int64 maxSize)
{
    if (file == juce::File() || ! file.existsAsFile())
        return {};

    const auto length = file.getSize();
    if (length <= 0 || length > maxSize)
        return {};

    // One byte more than allowed, so a file that grew meanwhile is still caught.
    auto data = ReadHead(file, static_cast<size_t>(maxSize + 1));
    if (static_cast<juce::int64>(data.getSize()) > maxSize)
        return {};
    return data;
}

juce::MemoryBlock FileManFunctions::ReadHead(const juce::File& file, size_t count) { return ReadRange(file, 0, count); }

juce::MemoryBlock FileManFunctions::ReadRange(const juce::File& file, juce::int64 offset, size_t count)
{
    if (file == juce::File() || ! file.existsAsFile() || offset < 0)
        return {};

    juce::FileInputStream in(file);
    if (! in.openedOk() || ! in.setPosition(offset))
        return {};

    // Read straight into a block of the size the file offers, in pieces an int can count.
    const auto available = juce::jmax((juce::int64) 0, in.getTotalLength() - offset);
    juce::MemoryBlock data(static_cast<size_t>(juce::jmin((juce::int64) count, available)), false);
    size_t got = 0;
    while (got < data.getSize())
    {
        const auto piece = static_cast<int>(juce::jmin(data.getSize() - got, (size_t) (1 << 30)));
        const int read = in.read(static_cast<char*>(data.getData()) + got, piece);
        if (read <= 0)
            break;
        got += static_cast<size_t>(read);
    }
    data.setSize(got);
    return data;
}

bool FileManFunctions::ReplaceWhole(const juce::File& file, const void* data, size_t size)
{
    return ReplaceWhole(file, { Piece { data, size } });
}

juce::File FileManFunctions::LinkTarget(const juce::File& file)
{
    namespace fs = std::filesystem;
    constexpr int kMostLinks = 40;   // as many as the system follows before it calls it a loop

    std::error_code error;
    fs::path path = file.getFullPathName().toRawUTF8();
    if (file == juce::File() || ! fs::is_symlink(fs::symlink_status(path, error)))
        return file;

    for (int link = 0; link < kMostLinks; ++link)
    {
        auto next = fs::read_symlink(path, error);
        if (error)
            return {};
        // A relative target counts from the folder the link really lies in.
        if (next.is_relative())
            next = fs::canonical(path.parent_path(), error) / next;
        if (error || next.filename().empty())
            return {};
        // The target's folders resolved too, so only its last part can still be a link.
        path = fs::weakly_canonical(next.parent_path(), error) / next.filename();
        if (error)
            return {};
        if (! fs::is_symlink(fs::symlink_status(path, error)))
            return juce::File(juce::String::fromUTF8(path.c_str()));
    }
    return {};
}

juce::File FileManFunctions::ReplacedFile(const juce::File& requested)
{
    if (requested == juce::File())
        return {};
    const auto folder = LinkTarget(requested.getParentDirectory());
    return folder == juce::File() ? folder : LinkTarget(folder.getChildFile(requested.getFileName()));
}

bool FileManFunctions::ReplaceWhole(const juce::File& requested, std::initializer_list<Piece> pieces)
{
    // A link stays a link: its target is what gets replaced, the temporary file lying beside it.
    const auto file = ReplacedFile(requested);

    size_t size = 0;
    for (const auto& piece : pieces)
    {
        if (piece.data == nullptr && piece.size > 0)
            return false;
        size += piece.size;
    }
    if (size == 0 || file == juce::File() || file.isDirectory())
        return false;
    if (file.getParentDirectory().createDirectory().failed())
        return false;

    juce::TemporaryFile temp(file, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out(temp.getFile(), 8192);
        if (! out.openedOk())
            return false;
        bool written = true;
        for (const auto& piece : pieces)
            written = written && (piece.size == 0 || out.write(piece.data, piece.size));
        out.flush();
        if (! written || out.getStatus().failed())
            return false;
    }
    if (temp.getFile().getSize() != static_cast<juce::int64>(size))
        return false;
    return temp.overwriteTargetFileWithTemporary();
}

bool FileManFunctions::ReplaceWhole(const juce::File& file, const juce::MemoryBlock& data)
{
    return ReplaceWhole(file, data.getData(), data.getSize());
}
