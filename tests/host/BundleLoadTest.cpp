/*
 * Parameterised tests load each edition's bundle and check what it reports about itself. The first
 * test hosts the bundle through JUCE and checks the description, the MIDI flags, tail and latency,
 * and the single stereo audio bus in each direction. It also reads the VST3 event bus names
 * straight from the component. The second test reads the bundle's factory without hosting it and
 * checks the exported entry points, the vendor, name, version and sub-categories, and the class id
 * suffix. Each EditionFacts row holds one edition's expected values, and the suite runs two rows.
 */
#include <gtest/gtest.h>

#include "FactoryInfo.h"
#include "PluginHost.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

namespace
{
// Reaches the VST3 IComponent behind a JUCE instance through the extensions visitor. Returns an
// empty string when the instance is not VST3, when there is not exactly one bus of that media type
// and direction, or when getBusInfo fails.
juce::String busName(juce::AudioPluginInstance& instance, Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        Steinberg::Vst::IComponent* component = nullptr;
        // JUCE calls this only for a VST3 client; for any other format the pointer stays null.
        void visitVST3Client(const VST3Client& client) override { component = client.getIComponentPtr(); }
    } visitor;
    instance.getExtensions(visitor);
    auto* component = visitor.component;
    if (component == nullptr || component->getBusCount(type, dir) != 1)
        return {};
    Steinberg::Vst::BusInfo info {};
    if (component->getBusInfo(type, dir, 0, info) != Steinberg::kResultOk)
        return {};
    // BusInfo::name is a UTF-16 array, so it is reinterpreted as JUCE's UTF-16 character type and
    // read up to its terminator.
    return juce::String(juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(info.name)));
}

// Holds one edition's expected values: its four-character plug-in code, its sub-category string
// and whether it is an instrument.
struct EditionFacts
{
    Edition edition;
    const char* pluginCode;
    const char* category;
    bool isInstrument;
};

class BundleLoad : public ::testing::TestWithParam<EditionFacts> {};
}

TEST_P(BundleLoad, DescribesItselfAsTheEdition)
{
    const auto facts = GetParam();
    auto loaded = loadPlugin(facts.edition);
    // Stops this test when loading failed and prints the loader's error text.
    ASSERT_NE(loaded.instance, nullptr) << loaded.error;

    const auto& d = loaded.description;
    EXPECT_EQ(d.name, productNameOf(facts.edition));
    EXPECT_EQ(d.manufacturerName, "Harlowmere");
    EXPECT_EQ(d.version, "2.7.0");
    EXPECT_EQ(d.isInstrument, facts.isInstrument);
    EXPECT_EQ(d.numInputChannels, 2);
    EXPECT_EQ(d.numOutputChannels, 2);

    auto& p = *loaded.instance;
    EXPECT_TRUE(p.acceptsMidi());
    EXPECT_TRUE(p.producesMidi());
    EXPECT_EQ(p.getTailLengthSeconds(), 0.0);
    EXPECT_EQ(p.getLatencySamples(), 0);
    ASSERT_EQ(p.getBusCount(true), 1);
    ASSERT_EQ(p.getBusCount(false), 1);
    EXPECT_EQ(p.getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(p.getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(p.getBus(true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ(p.getBus(false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());

    EXPECT_EQ(busName(p, Steinberg::Vst::kEvent, Steinberg::Vst::kInput), "MIDI Input");
    EXPECT_EQ(busName(p, Steinberg::Vst::kEvent, Steinberg::Vst::kOutput), "MIDI Output");
}

TEST_P(BundleLoad, FactoryNamesVendorCodesAndCategory)
{
    const auto facts = GetParam();
    const auto info = readFactory(bundleOf(facts.edition));
    ASSERT_TRUE(info.loaded);
    // Linux has no bundleEntry/bundleExit: its module entry points are these.
    EXPECT_EQ(info.exports.joinIntoString(","), "GetPluginFactory,ModuleEntry,ModuleExit");
    EXPECT_EQ(info.vendor, "Harlowmere");
    EXPECT_EQ(info.componentName, productNameOf(facts.edition));
    EXPECT_EQ(info.componentVersion, "2.7.0");
    EXPECT_EQ(info.componentSubCategories, facts.category);
    // The component's class id carries the manufacturer code and the plug-in code.
    const auto code = [](const char* fourCC) { return juce::String::toHexString(fourCC, 4, 0).toUpperCase(); };
    // Only the tail of the id is checked, and the id is printed on failure.
    EXPECT_TRUE(info.componentCid.endsWith(code("HmSf") + code(facts.pluginCode))) << info.componentCid;
    EXPECT_GE(info.numClasses, 2); // component and controller
}

// The name generator gives each instance a readable suffix; the ternary covers both editions
// listed.
INSTANTIATE_TEST_SUITE_P(Editions, BundleLoad,
                         ::testing::Values(EditionFacts { Edition::instrument, "D1ez", "Instrument|Synth", true },
                                           EditionFacts { Edition::control, "P12b", "Fx", false }),
                         [](const auto& info) { return info.param.edition == Edition::instrument ? "Instrument" : "Control"; });
