/*
 * Tests that MidiCntrState::ReadWritePorts reads and writes the MIDI ports file as one record of
 * four fields, each ended by its own byte: 0x0F, 0x10 and 0x11 after the three port names, and
 * 0x12 after the sysex option, which is kept as text. Mode 0 reads the file into m_PortNames and
 * m_Ports->m_SysexSize, and mode 1 writes them out. Each test gets its own TempHome, and readFrom
 * writes raw bytes before calling the read, so a case controls both the file and the values the
 * read starts from.
 */
#include <gtest/gtest.h>

#include "support/DeviceFiles.h"
#include "device/FileMan.h"
#include "device/MIDI_PORTS_Control.h"
#include "device/MidiCntrState.h"
#include "support/TempHome.h"

#include <climits>

using DeviceFiles::Bytes;

namespace
{
// Three port names plus the option as text; "0" pairs with an option of 0.
const juce::StringArray kDefaults { "NONE", "NONE", "NONE", "0" };

class PortFile : public ::testing::Test
{
protected:
    // Declared first, so it is constructed before the state and the file path are initialised.
    TempHome home;
    MidiCntrState state;
    juce::File file = FileMan::MidiPortsFile();

    // Reads content as the port file, starting from the entries and option given.
    void readFrom(const Bytes& content, const juce::StringArray& entries = kDefaults, int option = 0)
    {
        // Set before the read so a case can show which fields a bad record leaves untouched.
        state.m_PortNames = entries;
        state.m_Ports->m_SysexSize = option;
        DeviceFiles::write(file, content);
        state.ReadWritePorts(0);
    }
};
} // namespace

TEST_F(PortFile, FirstStartWritesTheSeventeenDefaultBytes)
{
    // Nothing is read or written first, so the file comes from building the fixture: "NONE" three
    // times, "0" and four end bytes make 4+1+4+1+4+1+1+1 = 17 bytes.
    EXPECT_EQ(DeviceFiles::read(file), DeviceFiles::portFile("NONE", "NONE"));
    EXPECT_EQ(state.m_PortNames, kDefaults);
    EXPECT_EQ(state.m_Ports->m_SysexSize, 0);
    EXPECT_FALSE(state.m_Ports->m_InOpen);
    EXPECT_FALSE(state.m_Ports->m_OutOpen);
}

TEST_F(PortFile, RecordsAreReadFieldByField)
{
    struct Case
    {
        const char* name;
        std::string content;
        juce::StringArray entries;
        int option;
    };
    // Fields are only taken up to the last end byte found in order. "no 0x11" keeps "In" and "Out"
    // but leaves the third name and the option at their defaults. An empty first field keeps
    // "NONE", while empty later fields are stored empty.
    const Case cases[] = {
        { "whole record", "In A\x0FOut B\x10Third\x11" "1\x12", { "In A", "Out B", "Third", "1" }, 1 },
        { "junk after the end", "I\x0FO\x10T\x11" "1\x12junk", { "I", "O", "T", "1" }, 1 },
        { "separator inside a name", "A\x0F" "B\x0FOut\x10T\x11" "0\x12", { "A\x0F" "B", "Out", "T", "0" }, 0 },
        { "begins with 0x0F", "\x0FOut\x10T\x11" "0\x12", { "NONE", "Out", "T", "0" }, 0 },
        { "empty fields", "In\x0F\x10\x11\x12", { "In", "", "", "0" }, 0 },
        { "no 0x0F", "InOut\x10T\x11" "1\x12", { "NONE", "NONE", "NONE", "1" }, 1 },
        { "no 0x10", "In\x0FOut\x11" "1\x12", { "In", "NONE", "NONE", "1" }, 1 },
        { "no 0x11", "In\x0FOut\x10T" "1\x12", { "In", "NONE", "NONE", "0" }, 0 },
        { "no 0x12", "In\x0FOut\x10T\x11" "1", { "In", "Out", "T", "0" }, 0 },
        { "0x11 before 0x10", "In\x0FOut\x11T\x10" "1\x12", { "NONE", "NONE", "NONE", "0" }, 0 },
        { "0x10 before 0x0F", "In\x10Out\x0FT\x11" "1\x12", { "NONE", "NONE", "NONE", "0" }, 0 },
        { "0x12 first", "\x12In\x0FOut\x10T\x11" "1", { "NONE", "NONE", "NONE", "0" }, 0 },
        { "only separators", "\x0F\x10\x11\x12", { "NONE", "", "", "0" }, 0 },
    };

    for (const auto& c : cases)
    {
        // Every case starts from kDefaults and option 0, so the expected values show exactly what
        // was read.
        readFrom(DeviceFiles::bytesOf(c.content));
        EXPECT_EQ(state.m_PortNames, c.entries) << c.name;
        EXPECT_EQ(state.m_Ports->m_SysexSize, c.option) << c.name;
    }
}

TEST_F(PortFile, SysexOptionIsReadAsABoundedNumber)
{
    struct Case
    {
        std::string field;
        const char* entry;
        int option;   // with the option 7 before
    };
    // Leading blanks and a sign are allowed, trailing junk is dropped, and values beyond int are
    // clamped. " 1x" gives 1 and "2147483648" gives INT_MAX. A zero or unreadable number keeps the
    // earlier option 7 but stores the entry as "0".
    const Case cases[] = {
        { "1", "1", 1 }, { "01", "1", 1 }, { "-1", "-1", -1 }, { " 1x", "1", 1 }, { "\t+2", "2", 2 },
        { "x1", "0", 7 }, { "", "0", 7 }, { "0", "0", 7 }, { "-", "0", 7 },
        { "99999999999999999999", "2147483647", INT_MAX }, { "-99999999999999999999", "-2147483648", INT_MIN },
        { "2147483648", "2147483647", INT_MAX },
    };
    for (const auto& c : cases)
    {
        readFrom(DeviceFiles::bytesOf("In\x0FOut\x10T\x11" + c.field + "\x12"), kDefaults, 7);
        EXPECT_EQ(state.m_PortNames[3], c.entry) << "'" << c.field << "'";
        EXPECT_EQ(state.m_Ports->m_SysexSize, c.option) << "'" << c.field << "'";
    }

    // A negative option is written back exactly as it was read.
    readFrom(DeviceFiles::bytesOf("In\x0FOut\x10T\x11" "-1\x12"));
    EXPECT_TRUE(state.ReadWritePorts(1));
    EXPECT_EQ(DeviceFiles::read(file), DeviceFiles::bytesOf("In\x0FOut\x10T\x11" "-1\x12"));
}

TEST_F(PortFile, ShortMissingOrFolderFilesAreWrittenFromTheCurrentEntries)
{
    const juce::StringArray picked { "Port X", "Port Y", "Z", "0" };
    // Each of these records is too short to hold all four end bytes. The read keeps the current
    // names, writes them to the file, and takes the option 1 as the entry "1".
    for (const auto& content : { Bytes {}, Bytes { 'A' }, Bytes { 'A', 0x0F } })
    {
        readFrom(content, picked, 1);
        EXPECT_EQ(state.m_PortNames, juce::StringArray({ "Port X", "Port Y", "Z", "1" }));
        EXPECT_EQ(DeviceFiles::read(file), DeviceFiles::bytesOf("Port X\x0FPort Y\x10Z\x11" "1\x12"));
    }

    ASSERT_TRUE(file.deleteFile());
    // With the list emptied and no file, the read refills all four entries.
    state.m_PortNames.clear();
    EXPECT_TRUE(state.ReadWritePorts(0));
    EXPECT_EQ(state.m_PortNames.size(), 4) << "missing entries are added with their defaults";

    ASSERT_TRUE(file.deleteFile());
    // A folder at the path makes both modes fail and leaves the names and the folder as they were.
    ASSERT_TRUE(file.createDirectory());
    state.m_PortNames = picked;
    EXPECT_FALSE(state.ReadWritePorts(0));
    EXPECT_FALSE(state.ReadWritePorts(1));
    EXPECT_EQ(state.m_PortNames[0], "Port X");
    EXPECT_TRUE(file.isDirectory());
}

TEST_F(PortFile, WritingStoresThePickedPortsAndTheOption)
{
    state.m_PortNames.set(0, "Prophet 12 Module");
    state.m_PortNames.set(1, "Out 2");
    state.m_Ports->m_SysexSize = 1;
    EXPECT_TRUE(state.ReadWritePorts(1));
    EXPECT_EQ(DeviceFiles::read(file), DeviceFiles::bytesOf("Prophet 12 Module\x0FOut 2\x10NONE\x11" "1\x12"));

    state.ReadWritePorts(0);
    state.ReadWritePorts(5);   // other modes only make sure of the entries
    EXPECT_EQ(state.m_PortNames, juce::StringArray({ "Prophet 12 Module", "Out 2", "NONE", "1" }));
}

TEST_F(PortFile, NamesTravelAsUtf8AndLatin1FilesStillRead)
{
    // A multi-byte UTF-8 name checks that the name is written as UTF-8 bytes.
    const auto cafe = juce::String::fromUTF8("Caf\xC3\xA9 \xE2\x86\x92 MIDI");
    state.m_PortNames.set(0, cafe);
    ASSERT_TRUE(state.ReadWritePorts(1));
    EXPECT_EQ(DeviceFiles::read(file), DeviceFiles::bytesOf("Caf\xC3\xA9 \xE2\x86\x92 MIDI\x0FNONE\x10NONE\x11" "0\x12"));
    readFrom(DeviceFiles::read(file));
    EXPECT_EQ(state.m_PortNames[0], cafe) << "reads back as it was written";

    // Bytes that are not UTF-8 are read one character per byte, so both names still arrive.
    readFrom(DeviceFiles::bytesOf("Caf\xE9\x0F\xFF\xFE\x10T\x11" "0\x12"));
    EXPECT_EQ(state.m_PortNames[0], juce::String::fromUTF8("Caf\xC3\xA9"));
    EXPECT_EQ(state.m_PortNames[1], juce::String::fromUTF8("\xC3\xBF\xC3\xBE"));
}

// Byte forms JUCE's UTF-8 check lets through but that are not UTF-8 (an overlong letter, a
// five-byte form) read as Latin-1, so writing the names back keeps every field and the option.
TEST_F(PortFile, NamesThatAreNotStrictUtf8ReadAsLatin1AndWriteBackWhole)
{
    const struct
    {
        const char* bytes;
        const char* latin1;
    } cases[] = {
        { "\xC1\x84u\xC3\x9F" "e", "\xC3\x81\xC2\x84u\xC3\x83\xC2\x9F" "e" },
        { "\xC0\xAF", "\xC3\x80\xC2\xAF" },
        { "A\xF8\x88\x80\x80\x80", "A\xC3\xB8\xC2\x88\xC2\x80\xC2\x80\xC2\x80" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.latin1);
        // An option above 255 checks that the number is not cut down to one byte.
        readFrom(DeviceFiles::bytesOf(std::string("Prophet 12 Module\x0F") + c.bytes + "\x10NONE\x11" "256\x12"));
        ASSERT_EQ(state.m_PortNames[1], juce::String::fromUTF8(c.latin1));
        const auto names = state.m_PortNames;
        ASSERT_TRUE(state.ReadWritePorts(1));
        // Reading back what was just written must give the same names, so no field is lost in the
        // round trip.
        state.ReadWritePorts(0);
        EXPECT_EQ(state.m_PortNames, names);
        EXPECT_EQ(state.m_Ports->m_SysexSize, 256);
    }
}
