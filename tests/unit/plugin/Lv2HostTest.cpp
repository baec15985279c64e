// The processor as JUCE's LV2 wrapper makes it: addresses and names of its parameters, values read
// on the audio thread, and what the host is told of programs, states and the plug-in's own edits.

#include "support/ProcessorFixture.h"

#include "params/Numbering.h"

#include <set>
#include <thread>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wdeprecated-declarations")

namespace
{
constexpr int kViewed = Numbering::kFirstControllerIndex;

// The processor made as a wrapper of the given type makes it.
std::unique_ptr<TervixAudioProcessor> madeAs(juce::AudioProcessor::WrapperType type)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin(type);
    auto made = std::make_unique<TervixAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    return made;
}

class Lv2Host : public ProcessorFixture
{
public:
    Lv2Host() : ProcessorFixture(false, false)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_LV2);
        build();
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    }

    // Parameters 0-623 as the wrapper reads them on its audio thread.
    std::vector<float> readOnAudioThread()
    {
        std::vector<float> values(kViewed);
        std::thread audio([&] {
            for (int index = 0; index < kViewed; ++index)
                values[static_cast<size_t>(index)] = processor().getParameter(index);
        });
        audio.join();
        return values;
    }

    // Parameters 0-623 as the plug-in holds them (read on the host's thread).
    std::vector<float> held()
    {
        std::vector<float> values(kViewed);
        for (int index = 0; index < kViewed; ++index)
            values[static_cast<size_t>(index)] = processor().getParameter(index);
        return values;
    }

    // The last value the listeners were told of each parameter 0-623 that was told one.
    std::map<int, float> told()
    {
        std::map<int, float> last;
        for (const auto& e : m_Host.take())
            if (e.kind == HostLog::value && e.index < kViewed)
                last[e.index] = e.value;
        return last;
    }

    // Every parameter the host was told of holds the value told, and is read so on the audio
    // thread; at least `atLeast` were told.
    void expectToldAndRead(const std::map<int, float>& heard, const std::vector<float>& before, size_t atLeast)
    {
        const auto now = held();
        const auto audio = readOnAudioThread();
        EXPECT_GE(heard.size(), atLeast);
        for (int index = 0; index < kViewed; ++index)
        {
            const auto i = static_cast<size_t>(index);
            EXPECT_EQ(audio[i], now[i]) << "parameter " << index << " read on the audio thread";
            const auto found = heard.find(index);
            if (found != heard.end())
                EXPECT_EQ(found->second, now[i]) << "parameter " << index << " told";
            else
                EXPECT_EQ(before[i], now[i]) << "parameter " << index << " changed untold";
        }
    }
};

TEST(Lv2Parameters, EachHasAnAddressFromItsIndexAndTheNameVst3Shows)
{
    TempHome home;
    const auto lv2 = madeAs(juce::AudioProcessor::wrapperType_LV2);
    const auto vst3 = madeAs(juce::AudioProcessor::wrapperType_VST3);
    std::set<juce::String> names;
    for (int index = 0; index < TervixAudioProcessor::kNumHostParameters; ++index)
    {
        EXPECT_EQ(lv2->getParameterID(index), "p" + juce::String(index));
        EXPECT_EQ(vst3->getParameterID(index), juce::String(index));
        // The table's names are all different: each keeps the name VST3 shows.
        EXPECT_EQ(lv2->getParameterName(index), vst3->getParameterName(index)) << "parameter " << index;
        names.insert(lv2->getParameterName(index));
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(TervixAudioProcessor::kNumHostParameters));
}

TEST_F(Lv2Host, TheAudioThreadReadsWhatTheHostIsToldOfAProgramItLoads)
{
    awaitBeats(2);
    told();
    for (const auto k : { 4, 57 })
    {
        const auto before = held();
        processor().setCurrentProgram(k);
        // Told before the call returns, without a beat.
        expectToldAndRead(told(), before, 10);
    }
}

TEST_F(Lv2Host, TheAudioThreadReadsWhatTheHostIsToldOfAStateItRestores)
{
    awaitBeats(2);
    processor().setCurrentProgram(4);
    juce::MemoryBlock saved;
    processor().getStateInformation(saved);
    const auto wanted = held();
    processor().setCurrentProgram(57);
    told();
    const auto before = held();
    processor().setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    expectToldAndRead(told(), before, 10);
    EXPECT_EQ(held(), wanted);
}

TEST_F(Lv2Host, AValueTheHostSetsOnTheAudioThreadIsReadBackThereAtOnce)
{
    awaitBeats(2);
    // Set and set back within one block: the second is no value the host already holds.
    std::thread audio([&] {
        processor().setParameter(4, 0.25f);
        EXPECT_EQ(processor().getParameter(4), 0.25f);
        processor().setParameter(4, 0.75f);
        EXPECT_EQ(processor().getParameter(4), 0.75f);
    });
    audio.join();
    EXPECT_TRUE(Wait::until([&] { return std::abs(processor().getParameter(4) - 0.75f) < 0.01f; }, 10000, true));
}

TEST_F(Lv2Host, AnEditOnScreenIsToldAtOnceWithTheWindowClosed)
{
    awaitBeats(2);
    told();
    const int index = 28;
    const int id = state().m_HostToId[index];
    const int maximum = state().m_ParMax[id];
    const int v = processor().getParameter(index) < 0.5f ? maximum : 0;
    processor().CHANGE_PARAMETER(id, v, true, false, false);
    const auto heard = told();
    ASSERT_EQ(heard.count(index), 1u);
    EXPECT_EQ(heard.at(index), static_cast<float>(v) / static_cast<float>(maximum));
    EXPECT_EQ(readOnAudioThread()[static_cast<size_t>(index)], heard.at(index));
}
} // namespace

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
