/*
 * Checks the three files the device state keeps under a per-test TempHome: a 400-byte settings
 * block and a port-name list created at start-up, and a data file written when the state is
 * destroyed. The data file frames eight banks of 99 programs, 1024 bytes each, with a 13-byte
 * marker on either side. MidiCntrState instances are built inside scopes, so construction reads
 * the files and the end of the scope writes them. Banks are compared against the factory banks in
 * the embedded resource. Cases cover first start and reload, data-file sizes, folders standing
 * where files belong, and two instances sharing one folder.
 */
#include <gtest/gtest.h>

#include "support/DeviceFiles.h"
#include "device/FileMan.h"
#include "device/MidiCntrState.h"
#include "resources/BuiltinData.h"
#include "support/TempHome.h"
#include "support/TestEdition.h"

#include <filesystem>

using DeviceFiles::Bytes;

namespace
{
constexpr size_t kBank = 99 * 1024;
// Two 13-byte markers around eight banks: 26 + 8 * 101,376 = 811,034.
constexpr size_t kDataFile = 26 + 8 * kBank;   // 811,034

Bytes factoryBank(int f)
{
    // Skips the first 13 bytes of the embedded data, the length of the data file's leading marker,
    // and takes bank f's 101,376 bytes.
    const auto* start = resource_BankFolder_p12data_p12 + 13 + static_cast<size_t>(f) * kBank;
    return Bytes(start, start + kBank);
}

Bytes bankOf(const Bank_Program& bank) { return Bytes(bank.m_Data.begin(), bank.m_Data.end()); }

Bytes sliceOf(const Bytes& bytes, size_t from, size_t length)
{
    // Bytes past the end of the source stay 0, so a truncated file compares as its bytes followed
    // by zeros.
    Bytes out(length, 0);
    for (size_t i = 0; i < length && from + i < bytes.size(); ++i)
        out[i] = bytes[from + i];
    return out;
}

Bytes expectedSettingsAfterStart()
{
    Bytes block(400, 0);
    block[0] = block[1] = block[2] = 255;
    block[3] = 100;
    block[6] = 1;                                              // channel 1
    // Integers are stored as four bytes, high byte first: 0x014D is 333 and 0x0192 is 402.
    block[68] = 0, block[69] = 0, block[70] = 1, block[71] = 0x4D;     // delay marker 333
    block[196] = 0, block[197] = 0, block[198] = 1, block[199] = 0x92; // delay mode 402
    return block;
}

// A recognisable all-banks file: byte i holds (i * 31 + i / 1024) & 0xFF.
Bytes patternedData(size_t size)
{
    // The i / 1024 term shifts each 1024-byte program: byte 0 holds 0, while byte 1024 holds
    // (31744 + 1) & 0xFF = 1.
    Bytes data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<juce::uint8>((i * 31 + i / 1024) & 0xFF);
    return data;
}

class DeviceStateFiles : public ::testing::Test
{
protected:
    // As a member, a fresh TempHome is built before each test body and destroyed after it.
    TempHome home;
};
} // namespace

TEST_F(DeviceStateFiles, FirstStartAndShutdownWriteTheThreeFilesByteExact)
{
    const Bytes newBlock = [] {
        Bytes b(400, 0);
        b[0] = b[1] = b[2] = 255;
        b[3] = 100;
        return b;
    }();
    // The literal is split before "0" so that \x11 and 0 are not read as one hex escape; the size
    // check would catch such a merge.
    const auto portDefaults = DeviceFiles::bytesOf("NONE\x0FNONE\x10NONE\x11" "0\x12");
    ASSERT_EQ(portDefaults.size(), 17u);

    {
        MidiCntrState state;
        EXPECT_EQ(DeviceFiles::read(FileMan::SettingsBlockFile()), newBlock) << "created at start-up";
        EXPECT_EQ(DeviceFiles::read(FileMan::MidiPortsFile()), portDefaults);
        EXPECT_FALSE(FileMan::DataFile().exists()) << "written at shutdown only";

        // At first start, user banks 0-3 and banks 4-7 both hold factory banks 0-3, and the preset
        // bank holds factory bank 0.
        for (int b = 0; b < 4; ++b)
        {
            EXPECT_EQ(bankOf(*state.m_Banks[b]), factoryBank(b)) << "user bank " << b;
            EXPECT_EQ(bankOf(*state.m_Banks[b + 4]), factoryBank(b)) << "factory bank " << b;
        }
        EXPECT_EQ(bankOf(*state.m_PresetBank), factoryBank(0));
    }

    // The state destroyed at the end of the scope above has now written the data file.
    const auto settings = DeviceFiles::read(FileMan::SettingsBlockFile());
    const auto data = DeviceFiles::read(FileMan::DataFile());
    const auto ports = DeviceFiles::read(FileMan::MidiPortsFile());
    EXPECT_EQ(settings, expectedSettingsAfterStart());
    EXPECT_EQ(ports, portDefaults);
    ASSERT_EQ(data.size(), kDataFile);
    EXPECT_EQ(sliceOf(data, 0, 13), DeviceFiles::bytesOf("Roruz12 Data>"));
    EXPECT_EQ(sliceOf(data, kDataFile - 13, 13), DeviceFiles::bytesOf("<Roruz12 Data"));
    for (int b = 0; b < 4; ++b)
    {
        EXPECT_EQ(sliceOf(data, 13 + b * kBank, kBank), factoryBank(b));
        EXPECT_EQ(sliceOf(data, 13 + (b + 4) * kBank, kBank), factoryBank(b));
    }

    // A second start reads the files back and leaves them as they were.
    {
        MidiCntrState state;
        EXPECT_EQ(state.m_Channel, 1);
        for (int b = 0; b < 8; ++b)
            EXPECT_EQ(bankOf(*state.m_Banks[b]), sliceOf(data, 13 + b * kBank, kBank));
    }
    EXPECT_EQ(DeviceFiles::read(FileMan::SettingsBlockFile()), settings);
    EXPECT_EQ(DeviceFiles::read(FileMan::DataFile()), data);
    EXPECT_EQ(DeviceFiles::read(FileMan::MidiPortsFile()), ports);
    EXPECT_TRUE(DeviceFiles::strayFiles(FileMan::SettingsFolder(),
                                        DeviceFiles::settingsFolderFiles())
                    .isEmpty());
}

TEST_F(DeviceStateFiles, DataFileSizeDecidesBetweenFileAndFactoryBanks)
{
    struct Case
    {
        const char* name;
        size_t size;
        bool fromFile;
    };
    // The file is used from 1001 bytes up and ignored at 1000 or fewer. A short file yields its
    // bytes and then zeros: cut 4000 bytes into bank 5, banks 6 and 7 come out all zeros. A longer
    // file gives its first eight banks.
    const Case cases[] = {
        { "empty", 0, false },
        { "1000 bytes", 1000, false },
        { "1001 bytes", 1001, true },
        { "whole", kDataFile, true },
        { "truncated inside bank 5", 13 + 5 * kBank + 4000, true },
        { "longer than a whole file", kDataFile + 5000, true },
    };

    for (const auto& c : cases)
    {
        const auto data = patternedData(c.size);
        DeviceFiles::write(FileMan::DataFile(), data);

        MidiCntrState state;
        for (int b = 0; b < 8; ++b)
        {
            // When the file is ignored, both halves take factory banks 0-3.
            const auto expected = c.fromFile ? sliceOf(data, 13 + b * kBank, kBank) : factoryBank(b % 4);
            EXPECT_EQ(bankOf(*state.m_Banks[b]), expected) << c.name << ", bank " << b;
        }
    }
}

TEST_F(DeviceStateFiles, DataFileTooLargeToBeRealIsIgnored)
{
    const auto file = FileMan::DataFile();
    DeviceFiles::write(file, patternedData(1001));
    // resize_file pads the file with zeros to 16 MiB + 1. Although its first 1001 bytes are the
    // pattern, factory banks are loaded.
    std::filesystem::resize_file(file.getFullPathName().toStdString(), 16 * 1024 * 1024 + 1);

    MidiCntrState state;
    EXPECT_EQ(bankOf(*state.m_Banks[0]), factoryBank(0));
}

TEST_F(DeviceStateFiles, FolderInPlaceOfAFileGivesDefaultsAndNoCrash)
{
    // A directory stands where each file should be: defaults apply, ReadWriteIni(1) reports false,
    // and each directory is still there afterwards.
    for (const auto& f : { FileMan::SettingsBlockFile(), FileMan::DataFile(), FileMan::MidiPortsFile() })
        ASSERT_TRUE(f.createDirectory());

    {
        MidiCntrState state;
        EXPECT_EQ(state.m_Channel, 1);
        EXPECT_EQ(bankOf(*state.m_Banks[2]), factoryBank(2));
        EXPECT_EQ(state.m_PortNames, juce::StringArray({ "NONE", "NONE", "NONE", "0" }));
        EXPECT_FALSE(state.ReadWriteIni(1));
    }
    for (const auto& f : { FileMan::SettingsBlockFile(), FileMan::DataFile(), FileMan::MidiPortsFile() })
        EXPECT_TRUE(f.isDirectory()) << "left alone";
}

// Two instances, one of each edition, on one settings folder, each with slots of its own changed
// and one slot changed by both. Whichever closes last, each one's own slots are in the data file,
// the slot both changed is the last one's, and every other slot is as the file held it.
TEST_F(DeviceStateFiles, TwoInstancesClosingInEitherOrderKeepEachOnesSlots)
{
    const auto original = patternedData(kDataFile);
    const auto record = [](int seed) {
        juce::Array<juce::uint8> r;
        for (int i = 0; i < 1024; ++i)
            r.add(static_cast<juce::uint8>((i * 7 + seed) & 0xFF));
        return r;
    };
    const auto slotOf = [](const Bytes& data, int bank, int program) {
        return sliceOf(data, 13 + static_cast<size_t>(bank) * kBank + static_cast<size_t>(program) * 1024, 1024);
    };
    const auto bytesOf = [](const juce::Array<juce::uint8>& r) { return Bytes(r.begin(), r.end()); };

    for (bool firstCloses : { true, false })
    {
        DeviceFiles::write(FileMan::DataFile(), original);
        std::unique_ptr<MidiCntrState> instrument, control;
        {
            // The edition is held only while each instance is built; both instances then run side
            // by side.
            ScopedEdition edition(false);
            instrument = std::make_unique<MidiCntrState>();
        }
        {
            ScopedEdition edition(true);
            control = std::make_unique<MidiCntrState>();
        }
        // The instrument changes slot 0/0, slot 1/4 and all of bank 6; control changes slot 2/7
        // and also slot 0/0 with another record.
        instrument->SEND_PROGRAM(true, 0, 0, record(1));   // a WRITE
        instrument->SEND_PROGRAM(true, 1, 4, record(2));   // a paste
        instrument->m_Banks[6]->PreloadFactoryData(2);      // a whole bank
        control->SEND_PROGRAM(true, 2, 7, record(3));
        control->SEND_PROGRAM(true, 0, 0, record(4));

        // With firstCloses true the instrument closes first, so control is the last to close.
        const bool instrumentLast = ! firstCloses;
        if (firstCloses)
        {
            instrument.reset();
            control.reset();
        }
        else
        {
            control.reset();
            instrument.reset();
        }

        const auto data = DeviceFiles::read(FileMan::DataFile());
        ASSERT_EQ(data.size(), kDataFile);
        EXPECT_EQ(sliceOf(data, 0, 13), DeviceFiles::bytesOf("Roruz12 Data>"));
        EXPECT_EQ(sliceOf(data, kDataFile - 13, 13), DeviceFiles::bytesOf("<Roruz12 Data"));
        EXPECT_EQ(slotOf(data, 1, 4), bytesOf(record(2))) << instrumentLast;
        EXPECT_EQ(sliceOf(data, 13 + 6 * kBank, kBank), factoryBank(2)) << instrumentLast;
        EXPECT_EQ(slotOf(data, 2, 7), bytesOf(record(3))) << instrumentLast;
        EXPECT_EQ(slotOf(data, 0, 0), bytesOf(record(instrumentLast ? 1 : 4))) << "the last one's";
        // Untouched slots, bank 7 among them, must still hold the original pattern.
        for (const auto& [bank, program] : { std::pair { 0, 1 }, { 1, 3 }, { 2, 8 }, { 3, 98 }, { 7, 0 } })
            EXPECT_EQ(slotOf(data, bank, program), slotOf(original, bank, program)) << bank << " " << program;
        EXPECT_TRUE(DeviceFiles::strayFiles(FileMan::SettingsFolder(), DeviceFiles::settingsFolderFiles())
                        .isEmpty());
    }
}
