#include <gtest/gtest.h>

#include "DesktopUser.h"
#include "PluginHost.h"
#include "support/Artefacts.h"
#include "support/DeviceFiles.h"
#include "support/OnScreen.h"
#include "support/ParamGolden.h"
#include "support/Wait.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <vector>

extern char** environ;

// The standalone application as a person uses it, in a process of its own on the test display with
// a home of its own: on-line to its simulated instrument through the saved port choice, a knob
// dragged, then ended by its window's close button, by SIGTERM and by SIGKILL. Each next start
// holds the edits: its state file has them, it shows them and sends them to the instrument as the
// sound it starts with.
namespace
{
using DesktopUser::kPatienceMs;

// The editor panel's top bar and the keyboard drawer's title bar in their own colours: drawn,
// and the start-up splash, which dims the window, gone.
constexpr juce::uint32 kTopBar = 0xff141414u, kDrawerTitle = 0xff26282cu;
// A knob of the default layout (oscillator 1's level), where a drag takes it, and the square
// that shows it.
const juce::Point<int> kKnob { 167, 100 };
const juce::Rectangle<int> kKnobFace { 145, 78, 44, 44 };
// The top bar's MIDI button.
const juce::Point<int> kMidiButton { 428, 10 };
// The edit buffer within the state: after the bank chunk's header and its 99 programs.
constexpr int kEditBufferAt = 29 + 99 * 1024;
constexpr int kStateSize = kBankChunkSize + 2;
// Beyond any knob's whole range.
constexpr int kDragPixels = 300;

// An NRPN as the instrument's log shows it.
struct Nrpn
{
    int number = -1;
    int value = -1;
};

// The application, started with an environment of its own; killed if still running as it goes.
class AppProcess
{
public:
    AppProcess(const juce::File& log, const std::map<juce::String, juce::String>& environment)
    {
        std::map<juce::String, juce::String> all;
        for (char** e = environ; *e != nullptr; ++e)
        {
            const juce::String entry(*e);
            all[entry.upToFirstOccurrenceOf("=", false, false)] = entry.fromFirstOccurrenceOf("=", false, false);
        }
        for (const auto& [name, value] : environment)
            all[name] = value;
        std::vector<std::string> entries;
        for (const auto& [name, value] : all)
            entries.push_back((name + "=" + value).toStdString());
        std::vector<char*> envp;
        for (auto& entry : entries)
            envp.push_back(entry.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.getFullPathName().toRawUTF8(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        std::string path = TERVIX_APP_BINARY;
        char* argv[] = { path.data(), nullptr };
        if (posix_spawn(&m_Pid, path.c_str(), &actions, nullptr, argv, envp.data()) != 0)
            m_Pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }

    ~AppProcess()
    {
        if (running())
        {
            ::kill(m_Pid, SIGKILL);
            waitpid(m_Pid, &m_Status, 0);
        }
    }

    pid_t pid() const { return m_Pid; }
    bool started() const { return m_Pid > 0; }

    bool running()
    {
        if (m_Pid <= 0 || m_Ended)
            return false;
        if (waitpid(m_Pid, &m_Status, WNOHANG) == m_Pid)
            m_Ended = true;
        return ! m_Ended;
    }

    bool signal(int number) { return running() && ::kill(m_Pid, number) == 0; }

    // Ended within timeoutMs, the message loop of this process running meanwhile.
    bool ends(int timeoutMs) { return Wait::until([this] { return ! running(); }, timeoutMs, true); }
    bool exitedCleanly() const { return m_Ended && WIFEXITED(m_Status) && WEXITSTATUS(m_Status) == 0; }

private:
    pid_t m_Pid = -1;
    int m_Status = 0;
    bool m_Ended = false;
};

class StandaloneEditorHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(DesktopUser::threadsReady());
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "no display";
        if (! DesktopUser::available())
            GTEST_SKIP() << "xdotool is not installed (scripts/setup.sh installs it)";
        ASSERT_TRUE(DesktopUser::offerWindowManagerProtocols());
        m_Home = juce::File::createTempFile("tervix-app-home");
        ASSERT_TRUE(m_Home.createDirectory());
        // The plug-in's settings folder beside the configuration folder: the simulated instrument
        // chosen as both ports, channel 1.
        const auto settings = m_Home.getChildFile("TervixSettings");
        DeviceFiles::write(settings.getChildFile("zad12plports.dat"), DeviceFiles::portFile(kSimulatedPort, kSimulatedPort));
        DeviceFiles::write(settings.getChildFile("vi12setngsV2.dat"), DeviceFiles::settingsWith({ { 6, 1 } }, false));
        for (const auto& row : loadParamGolden(TERVIX_PARAM_GOLDEN))
            if (row.id < 512 && row.nrpn >= 0)
                m_Rows[row.nrpn] = row;
    }

    void TearDown() override
    {
        m_App.reset();
        if (HasFailure())
            std::fprintf(stderr, "-- the application's output:\n%s\n", m_Home.getChildFile("app.log").loadFileAsString().toRawUTF8());
        if (m_Home != juce::File())
            m_Home.deleteRecursively();
    }

    juce::File stateFile() const { return m_Home.getChildFile(".config/prophet12-tervix/state.dat"); }
    juce::File instrumentLog() const { return m_Home.getChildFile("instrument.log"); }

    // Starts the application and waits for its window, drawn, without the splash.
    void start()
    {
        m_LogFrom = instrumentLog().getSize();
        m_App = std::make_unique<AppProcess>(m_Home.getChildFile("app.log"),
                                             std::map<juce::String, juce::String> {
                                                 { "HOME", m_Home.getFullPathName() },
                                                 { "XDG_CONFIG_HOME", m_Home.getChildFile(".config").getFullPathName() },
                                                 { "TERVIX_SIMULATED_INSTRUMENT", "1" },
                                                 { "TERVIX_SIMULATED_INSTRUMENT_LOG", instrumentLog().getFullPathName() },
                                             });
        ASSERT_TRUE(m_App->started());
        m_Window = 0;
        ASSERT_TRUE(Wait::until([&] {
            for (const auto window : DesktopUser::topLevelWindowsOf(m_App->pid()))
                if (DesktopUser::isShown(window) && DesktopUser::windowBounds(window).getWidth() >= 1000)
                    m_Window = window;
            return m_Window != 0;
        }, kPatienceMs, true)) << "the application's window never showed";
        ASSERT_TRUE(Wait::until([&] {
            const auto image = DesktopUser::grabWindow(m_Window);
            return image.isValid() && image.getWidth() == 1200 && image.getHeight() == 730
                   && image.getPixelAt(600, 20).getARGB() == kTopBar && image.getPixelAt(600, 720).getARGB() == kDrawerTitle;
        }, kPatienceMs, true)) << "the window never drew without the splash";
    }

    juce::Point<int> onScreen(juce::Point<int> local) const { return DesktopUser::toScreen(m_Window, local); }

    // The pointer off the window, so that nothing drawn is under it.
    void pointerAway() { ASSERT_TRUE(DesktopUser::moveOnScreen(onScreen({ 600, 900 }))); }

    juce::Image knobFace() const { return DesktopUser::grabWindow(m_Window, kKnobFace); }

    // The lines of the instrument's log since the application was last started.
    juce::StringArray logLines() const
    {
        juce::MemoryBlock all;
        instrumentLog().loadFileAsData(all);
        const auto from = static_cast<size_t>(juce::jlimit<juce::int64>(0, static_cast<juce::int64>(all.getSize()), m_LogFrom));
        juce::StringArray lines;
        lines.addLines(juce::String::fromUTF8(static_cast<const char*>(all.getData()) + from, static_cast<int>(all.getSize() - from)));
        lines.removeEmptyStrings();
        return lines;
    }

    // The bytes of a log line ("<ms> f0 01 ...").
    static std::vector<int> bytesOf(const juce::String& line)
    {
        juce::StringArray fields;
        fields.addTokens(line, " ", "");
        std::vector<int> bytes;
        for (int i = 1; i < fields.size(); ++i)
            bytes.push_back(fields[i].getHexValue32());
        return bytes;
    }

    // The NRPNs the instrument received since the application was last started, in order.
    std::vector<Nrpn> nrpns() const
    {
        std::vector<Nrpn> all;
        int numberMsb = 0, numberLsb = 0, dataMsb = 0;
        for (const auto& line : logLines())
        {
            const auto b = bytesOf(line);
            if (b.size() != 3 || (b[0] & 0xF0) != 0xB0)
                continue;
            switch (b[1])
            {
                case 99: numberMsb = b[2]; break;
                case 98: numberLsb = b[2]; break;
                case 6: dataMsb = b[2]; break;
                case 38: all.push_back({ numberMsb * 128 + numberLsb, dataMsb * 128 + b[2] }); break;
                default: break;
            }
        }
        return all;
    }

    // Drags the knob by dy, far enough to take it to the end of its range, and lets go once the
    // instrument has received that end: the NRPN of it.
    Nrpn dragKnobToItsEnd(int dy)
    {
        const auto before = nrpns().size();
        EXPECT_TRUE(DesktopUser::holdAndDragOnScreen(onScreen(kKnob), onScreen(kKnob + juce::Point<int>(0, dy)), 24));
        Nrpn last;
        const bool arrived = Wait::until([&] {
            const auto all = nrpns();
            if (all.size() <= before)
                return false;
            last = all.back();
            const auto row = m_Rows.find(last.number);
            return row != m_Rows.end() && last.value == (dy < 0 ? row->second.max : row->second.min);
        }, kPatienceMs, true);
        EXPECT_TRUE(DesktopUser::releaseOnScreen());
        EXPECT_TRUE(arrived) << "the drag reached the instrument, up to the knob's end: NRPN " << last.number << " = "
                             << last.value;
        return last;
    }

    // The edit buffer's byte id as the state file holds it; -1 when it holds no state.
    int savedByte(int id) const
    {
        juce::MemoryBlock state;
        if (! stateFile().loadFileAsData(state) || state.getSize() != static_cast<size_t>(kStateSize))
            return -1;
        return static_cast<const juce::uint8*>(state.getData())[kEditBufferAt + id];
    }

    // The byte id of the last edit-buffer dump the instrument received since the start (F0 01 2B 03,
    // the program packed in groups of seven bytes behind their high bits, F7); -1 for none.
    int dumpedByte(int id) const
    {
        int byte = -1;
        for (const auto& line : logLines())
        {
            const auto b = bytesOf(line);
            if (b.size() < 6 || b[0] != 0xF0 || b[1] != 0x01 || b[2] != 0x2B || b[3] != 0x03)
                continue;
            const size_t group = 4 + static_cast<size_t>(id / 7) * 8;
            const int bit = id % 7;
            if (group + 1 + static_cast<size_t>(bit) < b.size())
                byte = b[group + 1 + static_cast<size_t>(bit)] + (((b[group] >> bit) & 1) != 0 ? 128 : 0);
        }
        return byte;
    }

    // The next start holds value: the state file has it, and the window shows face at the knob and
    // sends it to the instrument once it is on-line.
    void restartHolds(int id, int value, const juce::Image& face, const char* png)
    {
        EXPECT_EQ(savedByte(id), value) << "the state file holds the edit";
        start();
        EXPECT_TRUE(Wait::until([&] { return dumpedByte(id) == value; }, kPatienceMs, true))
            << "on-line, the sound it starts with reaches the instrument, the edit in it: " << dumpedByte(id);
        pointerAway();
        EXPECT_TRUE(Wait::until([&] { return SameImage(knobFace(), face); }, kPatienceMs, true))
            << "the knob shows the edit";
        EXPECT_TRUE(WritePng(DesktopUser::grabWindow(m_Window), juce::File(TERVIX_SNAPSHOT_DIR).getChildFile(png)));
    }

    juce::File m_Home;
    std::unique_ptr<AppProcess> m_App;
    unsigned long m_Window = 0;
    juce::int64 m_LogFrom = 0;
    // Layer A's parameter rows by NRPN number.
    std::map<int, GoldenRow> m_Rows;
    const DesktopUser::XErrorLog m_XErrors;
};
} // namespace

TEST_F(StandaloneEditorHost, EditsOutliveTheCloseButtonSigtermAndSigkill)
{
    const auto snapshots = juce::File(TERVIX_SNAPSHOT_DIR);

    // Ended by the close button.
    start();
    ASSERT_FALSE(HasFatalFailure());
    pointerAway();
    const auto untouched = knobFace();
    EXPECT_TRUE(WritePng(DesktopUser::grabWindow(m_Window), snapshots.getChildFile("standalone-window.png")));
    const auto first = dragKnobToItsEnd(-kDragPixels);
    ASSERT_EQ(m_Rows.count(first.number), 1u) << "NRPN " << first.number;
    const int id = m_Rows.at(first.number).id;
    pointerAway();
    const auto edited = knobFace();
    EXPECT_FALSE(SameImage(edited, untouched)) << "the knob turned";
    ASSERT_TRUE(DesktopUser::askToClose(m_Window));
    ASSERT_TRUE(m_App->ends(kPatienceMs)) << "the close button quits";
    EXPECT_TRUE(m_App->exitedCleanly());
    restartHolds(id, first.value, edited, "standalone-restored.png");
    ASSERT_FALSE(HasFatalFailure());

    // Ended by SIGTERM.
    const auto second = dragKnobToItsEnd(kDragPixels);
    EXPECT_EQ(second.number, first.number);
    EXPECT_NE(second.value, first.value);
    pointerAway();
    const auto editedAgain = knobFace();
    ASSERT_TRUE(m_App->signal(SIGTERM));
    ASSERT_TRUE(m_App->ends(kPatienceMs)) << "SIGTERM quits";
    EXPECT_TRUE(m_App->exitedCleanly());
    restartHolds(id, second.value, editedAgain, "standalone-after-sigterm.png");
    ASSERT_FALSE(HasFatalFailure());

    // Killed once the periodic save has the edit (the state file held the other end).
    const auto third = dragKnobToItsEnd(-kDragPixels);
    EXPECT_EQ(third.number, first.number);
    pointerAway();
    const auto editedLast = knobFace();
    EXPECT_TRUE(Wait::until([&] { return savedByte(id) == third.value; }, kPatienceMs, true))
        << "saved within seconds of the edit, without quitting";
    ASSERT_TRUE(m_App->signal(SIGKILL));
    ASSERT_TRUE(m_App->ends(kPatienceMs));
    restartHolds(id, third.value, editedLast, "standalone-after-sigkill.png");

    // The MIDI window, for a person to look at, and the close button with it open.
    const auto editor = DesktopUser::grabWindow(m_Window);
    ASSERT_TRUE(DesktopUser::clickOnScreen(onScreen(kMidiButton)));
    juce::Image shown;
    EXPECT_TRUE(Wait::until([&] {
        shown = DesktopUser::grabWindow(m_Window);
        return shown.isValid() && shown.getPixelAt(600, 365) != editor.getPixelAt(600, 365);
    }, kPatienceMs, true)) << "the MIDI window opens";
    EXPECT_TRUE(WritePng(shown, snapshots.getChildFile("standalone-midi-window.png")));
    ASSERT_TRUE(DesktopUser::askToClose(m_Window));
    EXPECT_TRUE(m_App->ends(kPatienceMs));
    EXPECT_TRUE(m_App->exitedCleanly());
    EXPECT_EQ(stateFile().getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 1)
        << "nothing but the state file in the application's folder";
}
