#pragma once

#include <gtest/gtest.h>

#include "device/FileMan.h"
#include "device/SystemMidiBackend.h"
#include "device/simulated/SimulatedProphet12.h"
#include "plugin/PluginProcessor.h"
#include "support/DeviceFiles.h"
#include "support/ProtocolFixture.h"
#include "support/RunningPlayHead.h"
#include "support/TempHome.h"
#include "support/TestEdition.h"

#include <memory>
#include <string>

// Processors of the instrument edition against the product's simulated Prophet 12 Module,
// reopened from a saved port choice as at a real start: the port file names the simulated port
// pair, the settings block has channel 1 and the clock on.
class ProcessorWithSimulator : public ::testing::Test
{
protected:
    ProcessorWithSimulator(double rate, int blockSize, bool playing, double tempo = 120.0)
        : m_Head(playing, tempo), m_Rate(rate), m_BlockSize(blockSize)
    {
        const std::string name = SimulatedProphet12::kPortName;
        DeviceFiles::write(FileMan::MidiPortsFile(), DeviceFiles::portFile(name, name));
        DeviceFiles::write(FileMan::SettingsBlockFile(), DeviceFiles::settingsWith({ { 6, 1 }, { 7, 1 } }, false));
    }

    // A processor playing at the fixture's rate and block size with its play head.
    std::unique_ptr<TervixAudioProcessor> makeProcessor()
    {
        auto processor = std::make_unique<TervixAudioProcessor>();
        processor->setPlayHead(&m_Head);
        processor->setRateAndBufferSizeDetails(m_Rate, m_BlockSize);
        processor->prepareToPlay(m_Rate, m_BlockSize);
        return processor;
    }

    SimulatedProphet12& sim() { return *m_Product.getSimulator(); }

    ScopedEdition m_Edition { false };
    TempHome m_Home;
    SystemMidiBackend m_Product { true };
    ScopedBackend m_UseProduct { m_Product };
    RunningPlayHead m_Head;
    const double m_Rate;
    const int m_BlockSize;
};
