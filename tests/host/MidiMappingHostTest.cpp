#include <gtest/gtest.h>

#include "Hosted.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <cstdlib>
#include <set>

// The MIDI controller mapping a host asks the edit controller for (IMidiMapping): every bus,
// channel and controller it may name, in range or not. Steinberg's validator asks for controller
// 130 on purpose; an ask out of range is answered "no", never with a parameter the controller does
// not list, and never by reading outside the mapping.
namespace
{
const bool simulated = [] { return setenv("TERVIX_SIMULATED_INSTRUMENT", "1", 1) == 0; }();

const Steinberg::TUID kMidiMappingIid = INLINE_UID(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);

class MidiMappingHost : public ::testing::TestWithParam<Edition>
{
};
} // namespace

TEST_P(MidiMappingHost, AsksOutOfRangeAreRefusedAndAsksInRangeNameListedParameters)
{
    ASSERT_TRUE(simulated);
    Hosted hosted(GetParam());
    ASSERT_TRUE(hosted.ready()) << hosted.loaded.error;
    Steinberg::Vst::IMidiMapping* mapping = nullptr;
    ASSERT_EQ(hosted.controller->queryInterface(kMidiMappingIid, reinterpret_cast<void**>(&mapping)), Steinberg::kResultOk);
    ASSERT_NE(mapping, nullptr);

    std::set<Steinberg::Vst::ParamID> listed;
    for (Steinberg::int32 k = 0; k < hosted.controller->getParameterCount(); ++k)
    {
        Steinberg::Vst::ParameterInfo info {};
        if (hosted.controller->getParameterInfo(k, info) == Steinberg::kResultOk)
            listed.insert(info.id);
    }

    struct Ask
    {
        Steinberg::int32 bus;
        Steinberg::int16 channel;
        Steinberg::Vst::CtrlNumber controller;
        bool mapped;
    };
    const Ask asks[] = {
        // In range: the one event input bus, channels 0-15, controllers 0-127, aftertouch (128)
        // and pitch bend (129).
        { 0, 0, 0, true }, { 0, 0, 7, true }, { 0, 15, 127, true }, { 0, 15, 129, true }, { 0, 9, 128, true },
        // Out of range.
        { 0, 0, 130, false }, { 0, 0, 131, false }, { 0, 0, -1, false }, { 0, 0, 32767, false },
        { 0, 16, 7, false }, { 0, -1, 7, false }, { 0, 32767, 7, false }, { 0, -32768, 0, false },
        { 1, 0, 7, false }, { -1, 0, 7, false }, { 1000, 15, 127, false },
    };
    std::set<Steinberg::Vst::ParamID> named;
    for (const auto& ask : asks)
    {
        SCOPED_TRACE("bus " + std::to_string(ask.bus) + ", channel " + std::to_string(ask.channel) + ", controller "
                     + std::to_string(ask.controller));
        Steinberg::Vst::ParamID id = 0x7fffffff;
        const auto result = mapping->getMidiControllerAssignment(ask.bus, ask.channel, ask.controller, id);
        if (! ask.mapped)
        {
            EXPECT_EQ(result, Steinberg::kResultFalse);
            continue;
        }
        EXPECT_EQ(result, Steinberg::kResultTrue);
        EXPECT_EQ(listed.count(id), 1u) << "parameter " << id << " is listed";
        EXPECT_TRUE(named.insert(id).second) << "parameter " << id << " named once";
    }
    mapping->release();
}

INSTANTIATE_TEST_SUITE_P(Editions, MidiMappingHost, ::testing::Values(Edition::instrument, Edition::control),
                         [](const auto& info) { return info.param == Edition::instrument ? "Instrument" : "Control"; });
