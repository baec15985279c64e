#include "EditorHostFixture.h"

// Both editions in one host process on one settings folder: a bank received in one edition's
// window is in the device banks file whichever instance closes last, though the other, loaded
// before the first closed, holds the banks as they were.
namespace
{
class BanksFileEditorHost : public EditorHostUser, public ::testing::WithParamInterface<Edition>
{
public:
    BanksFileEditorHost() : EditorHostUser(GetParam()) {}

    static Edition otherEdition() { return GetParam() == Edition::instrument ? Edition::control : Edition::instrument; }

    void unload()
    {
        closeEditor();
        m_Probes.reset();
        m_Loaded.instance.reset();
    }

    // The program names of device bank bank in the banks file.
    static juce::StringArray namesInFile(int bank)
    {
        juce::MemoryBlock data;
        settingsFile("Vi12_data.dat").loadFileAsData(data);
        juce::StringArray names;
        for (int p = 0; p < 99; ++p)
        {
            const size_t at = 13 + (size_t) bank * 99 * 1024 + (size_t) p * 1024 + 402;
            names.add(at + 16 <= data.getSize() ? juce::String((const char*) data.getData() + at, 16).trimEnd() : "");
        }
        return names;
    }

    // BANKS, BANK U2, MIDI, "Receive Program Bank " > "User Bank 2"; empty once the overlay has
    // closed again, else the step that failed.
    juce::String receiveUserBank2(DesktopUser::Window& window)
    {
        const auto button = [&](const char* caption, bool onPage) {
            return find("HmsBut", [&](const BundleProbes::Shown& s) {
                return s.name == caption && (s.bounds.getY() >= 54) == onPage && inView(s);
            });
        };
        const auto clickOn = [&](const std::optional<BundleProbes::Shown>& s) {
            return s.has_value() && window.click(s->bounds.getCentre());
        };
        if (! clickOn(button("BANKS", false)) || ! Wait::until([&] { return find("BankComp").has_value(); }, kPatienceMs, true))
            return "BANKS";
        if (! clickOn(button("BANK U2", true)))
            return "BANK U2";
        {
            MenuPicker picker(*m_Probes, juce::StringArray { "Receive Program Bank ", "User Bank 2" });
            if (! clickOn(button("MIDI", true)))
                return "MIDI";
            if (! picker.finish())
                return "menu: " + picker.seenItems().joinIntoString(", ");
        }
        const bool received = Wait::until([&] {
            const auto grid = find("HmsGrid");
            return ! find("ProgBar").has_value() && grid.has_value() && grid->text.startsWith("SIM U2 1|SIM U2 2|");
        }, 60000, true);
        return received ? "" : "the grid does not show the bank";
    }
};
} // namespace

TEST_P(BanksFileEditorHost, AReceivedBankIsKeptWhicheverInstanceClosesLast)
{
    for (bool receiverLast : { false, true })
    {
        SCOPED_TRACE(receiverLast ? "the receiving instance closes last" : "the other instance closes last");
        // Both start from the factory banks.
        unload();
        ASSERT_TRUE(! settingsFile("Vi12_data.dat").exists() || settingsFile("Vi12_data.dat").deleteFile());
        loadInstance();
        for (int p = 0; p < 99; ++p)
        {
            auto record = m_Probes->program(1, p);
            ASSERT_EQ(record.size(), 1024u);
            const auto name = ("SIM U2 " + juce::String(p + 1)).paddedRight(' ', 16);
            for (int i = 0; i < 16; ++i)
                record[(size_t) (402 + i)] = (juce::uint8) name[i];
            ASSERT_TRUE(m_Probes->setProgram(1, p, record));
        }

        auto& window = openEditor();
        ASSERT_EQ(receiveUserBank2(window), "") << "the receive did not run";
        closeEditor();
        auto other = loadPlugin(otherEdition());
        ASSERT_NE(other.instance, nullptr) << other.error;

        if (receiverLast)
        {
            other.instance.reset();
            unload();
        }
        else
        {
            unload();
            other.instance.reset();
        }
        const auto names = namesInFile(1);
        EXPECT_EQ(names[0], "SIM U2 1");
        EXPECT_EQ(names[98], "SIM U2 99");
    }
}

INSTANTIATE_TEST_SUITE_P(BothEditions, BanksFileEditorHost, ::testing::Values(Edition::instrument, Edition::control),
                         [](const auto& info) { return info.param == Edition::instrument ? "Instrument" : "Control"; });
