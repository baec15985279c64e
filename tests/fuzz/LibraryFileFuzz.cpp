// Library files (".p12l": a 13-byte header, whole program records, a 13-byte trailer) loaded into
// the library list. A file without a whole record is rejected and leaves the library as it was;
// an accepted one becomes the library, record for record, and the list shows no more rows than
// the library has records.

#include "library/HmsFile.h"
#include "support/FuzzHarness.h"

namespace
{
HmsFile* list = nullptr;
constexpr std::size_t kRecord = 1024;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzHarness::start();
    list = new HmsFile();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& file = FuzzHarness::dialogChoice("fuzz-input.p12l");
    FuzzHarness::writeInput(file, data, size);
    const auto before = FuzzHarness::digest(list->LIB.bytes(), list->LIB.byteSize());
    const bool accepted = list->Load_Library_File(file);

    const auto& library = list->LIB;
    FuzzHarness::require(library.byteSize() % kRecord == 0, "the library holds whole records");
    FuzzHarness::require(list->rowCount() <= library.size(), "no more rows than records");
    if (! accepted)
    {
        FuzzHarness::require(FuzzHarness::digest(library.bytes(), library.byteSize()) == before,
                             "a rejected file changes nothing");
        return 0;
    }
    const std::size_t whole = (size - HmsFile::kMarkerSize) / kRecord * kRecord;
    FuzzHarness::require(library.byteSize() == whole
                             && FuzzHarness::digest(library.bytes(), whole)
                                    == FuzzHarness::digest(data + HmsFile::kMarkerSize, whole),
                         "the file's whole records become the library");
    return 0;
}
