#include "plugin/PluginProcessor.h"

TervixAudioProcessor::TervixAudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true))
{
    setLatencySamples(0);
}

TervixAudioProcessor::~TervixAudioProcessor() = default;

const juce::String TervixAudioProcessor::getName() const { return "Prophet 12 Tervix"; }

void TervixAudioProcessor::prepareToPlay(double, int) {}
void TervixAudioProcessor::releaseResources() {}

void TervixAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Input channels pass through; only output channels beyond the inputs are cleared.
    for (int ch = getTotalNumInputChannels(); ch < getTotalNumOutputChannels(); ++ch)
        buffer.clear(ch, 0, buffer.getNumSamples());
}

double TervixAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool TervixAudioProcessor::acceptsMidi() const { return true; }
bool TervixAudioProcessor::producesMidi() const { return true; }

juce::AudioProcessorEditor* TervixAudioProcessor::createEditor() { return new juce::GenericAudioProcessorEditor(*this); }
bool TervixAudioProcessor::hasEditor() const { return true; }

int TervixAudioProcessor::getNumPrograms() { return 1; }
int TervixAudioProcessor::getCurrentProgram() { return 0; }
void TervixAudioProcessor::setCurrentProgram(int) {}
const juce::String TervixAudioProcessor::getProgramName(int) { return {}; }
void TervixAudioProcessor::changeProgramName(int, const juce::String&) {}

void TervixAudioProcessor::getStateInformation(juce::MemoryBlock&) {}
void TervixAudioProcessor::setStateInformation(const void*, int) {}

const juce::String TervixAudioProcessor::getInputChannelName(int index) const { return juce::String(index + 1); }
const juce::String TervixAudioProcessor::getOutputChannelName(int index) const { return juce::String(index + 1); }
bool TervixAudioProcessor::isInputChannelStereoPair(int) const { return true; }
bool TervixAudioProcessor::isOutputChannelStereoPair(int) const { return true; }
bool TervixAudioProcessor::silenceInProducesSilenceOut() const { return false; }
