/*
 * Tests for the plugin editor shell: how big it opens, whether it uses or ignores a saved geometry
 * file, how the corner drag is held to size limits, how it follows size reports from the main
 * window, what it restores on reopening, and how it opens with no main-window maker. Each test
 * gets a temporary home and a virtual MIDI backend before the processor is built in the
 * constructor body. Editors are opened from that processor and owned by the test.
 */
#include <gtest/gtest.h>

#include "support/ProtocolFixture.h"
#include "device/FileMan.h"
#include "mainwindow/MainComp.h"
#include "plugin/EditorFactory.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"

namespace
{
class EditorShell : public ::testing::Test
{
protected:
    EditorShell() { m_Processor = std::make_unique<TervixAudioProcessor>(); }

    std::unique_ptr<TervixAudioProcessorEditor> openEditor()
    {
        // createEditor hands back an owning raw pointer; the unique_ptr takes it, so each editor
        // is destroyed at the end of its scope, before the fixture's processor.
        auto* editor = dynamic_cast<TervixAudioProcessorEditor*>(m_Processor->createEditor());
        EXPECT_NE(editor, nullptr);
        return std::unique_ptr<TervixAudioProcessorEditor>(editor);
    }

    // The values big-endian, cut to size bytes.
    static void writeGeometryFile(std::initializer_list<int> values, size_t size)
    {
        // Zero-filled, two bytes per value, high byte first: 1000 becomes 0x03, 0xE8.
        juce::MemoryBlock record(2 * values.size(), true);
        size_t at = 0;
        for (const int v : values)
        {
            record[at++] = static_cast<char>(v >> 8);
            record[at++] = static_cast<char>(v & 0xFF);
        }
        // Shrinking drops trailing bytes: fourteen values make 28 bytes, and a size of 27 cuts off
        // the low byte of the last value.
        record.setSize(size, true);
        ASSERT_TRUE(FileMan::setting_LTWHFile().getParentDirectory().createDirectory());
        ASSERT_TRUE(FileMan::setting_LTWHFile().replaceWithData(record.getData(), record.getSize()));
    }

    // The editor's own layout: MainComp fills it and the corner sits in its bottom-right corner.
    static void expectLaidOut(TervixAudioProcessorEditor& editor)
    {
        EXPECT_EQ(editor.m_MainComp->getBounds(), editor.getLocalBounds());
        EXPECT_EQ(editor.m_Corner->getBounds(),
                  juce::Rectangle<int>(editor.getWidth() - 22, editor.getHeight() - 22, 22, 22));
    }

    // Declared before m_Processor, so the home and the backend exist before the processor is built
    // and are torn down after it.
    TempHome m_Home;
    VirtualMidiBackend m_Backend;
    ScopedBackend m_UseBackend { m_Backend };
    std::unique_ptr<TervixAudioProcessor> m_Processor;
};
} // namespace

TEST_F(EditorShell, FirstOpeningTakesTheMainWindowsDefaultSize)
{
    auto editor = openEditor();
    ASSERT_EQ(editor->getNumChildComponents(), 2);
    EXPECT_EQ(editor->getChildComponent(0), editor->m_MainComp);
    EXPECT_NE(dynamic_cast<MainComp*>(editor->m_MainComp), nullptr) << "built by the registered factory";
    EXPECT_EQ(editor->getChildComponent(1), editor->m_Corner);
    EXPECT_TRUE(editor->m_MainComp->isVisible());
    EXPECT_TRUE(editor->m_Corner->isVisible());
    EXPECT_FALSE(editor->isResizable());
    EXPECT_EQ(editor->getWidth(), 1200);
    EXPECT_EQ(editor->getHeight(), 730);
    expectLaidOut(*editor);
    EXPECT_FLOAT_EQ(m_Processor->m_State.m_Geometry.savedEditorScale, 1.0f);
}

TEST_F(EditorShell, GeometryFileOf28BytesIsUsedWholeAndA27ByteOneIsIgnored)
{
    // main 3, 4, 1000 x 600; editor 0, 0, 900, 500; keyboard 0, 0, 800, 120; scales 1.0 and 1.2.
    writeGeometryFile({ 3, 4, 1000, 600, 0, 0, 900, 500, 0, 0, 800, 120, 1000, 1200 }, 27);
    {
        auto editor = openEditor();
        EXPECT_EQ(editor->getWidth(), 1200);
        EXPECT_EQ(editor->getHeight(), 730);
    }
    const auto& g = m_Processor->m_State.m_Geometry;
    // The scales are stored in thousandths: 1000 reads as 1.0 and 1200 as 1.2.
    writeGeometryFile({ 3, 4, 1000, 600, 0, 0, 900, 500, 0, 0, 800, 120, 1000, 1200 }, 28);
    auto editor = openEditor();
    EXPECT_EQ(editor->getWidth(), 1000);
    EXPECT_EQ(editor->getHeight(), 600);
    expectLaidOut(*editor);
    EXPECT_EQ(g.savedKeyboardHeight, 120);
    EXPECT_FLOAT_EQ(g.savedEditorScale, 1.0f);
    EXPECT_FLOAT_EQ(g.savedKeyboardScale, 1.2f);
}

TEST_F(EditorShell, CornerStopsAtTheSizeLimitsAndMainCompFollows)
{
    auto editor = openEditor();
    struct Case
    {
        juce::Rectangle<int> asked, given;
    };
    // Too small is raised to the 454 x 298 minimum, too large is held to 4000 x 1082, and a size
    // within range is left as asked.
    const Case cases[] = {
        { { 0, 0, 300, 200 }, { 0, 0, 454, 298 } },
        { { 0, 0, 5000, 2000 }, { 0, 0, 4000, 1082 } },
        { { 0, 0, 800, 500 }, { 0, 0, 800, 500 } },
    };
    for (const auto& c : cases)
    {
        // The flags mark a drag of the bottom and right edges, as the corner does.
        editor->m_Constrainer.setBoundsForComponent(editor.get(), c.asked, false, false, true, true);
        EXPECT_EQ(editor->getBounds(), c.given);
        expectLaidOut(*editor);
        // The width the constrainer allowed is recorded in the processor's geometry at once.
        EXPECT_EQ(m_Processor->m_State.m_Geometry.mainBounds[2], c.given.getWidth());
    }
}

TEST_F(EditorShell, TakesTheSizeTheMainWindowReports)
{
    auto editor = openEditor();
    editor->m_MainComp->setSize(900, 640);
    juce::ChangeBroadcaster other;
    // A broadcaster other than MainComp leaves the editor at its size.
    editor->changeListenerCallback(&other);
    EXPECT_EQ(editor->getWidth(), 1200);

    // Sent synchronously, so the resize has happened before the next checks.
    dynamic_cast<MainComp&>(*editor->m_MainComp).sendSynchronousChangeMessage();
    EXPECT_EQ(editor->getWidth(), 900);
    EXPECT_EQ(editor->getHeight(), 640);
    expectLaidOut(*editor);
}

TEST_F(EditorShell, ReopeningRestoresTheLayoutThatWasClosed)
{
    {
        auto editor = openEditor();
        editor->setSize(1000, 600);
    }
    auto& state = m_Processor->m_State;
    // Closing the editor leaves no listeners on the processor's state.
    EXPECT_TRUE(state.m_UpdateListeners.isEmpty());
    EXPECT_TRUE(state.m_stateListeners.isEmpty());
    EXPECT_EQ(FileMan::setting_LTWHFile().getSize(), 100);

    // A fresh instance reads the file; this one keeps the layout in its device state as well.
    state.m_Geometry = {};
    auto editor = openEditor();
    EXPECT_EQ(editor->getWidth(), 1000);
    EXPECT_EQ(editor->getHeight(), 600);
}

TEST_F(EditorShell, WithoutARegisteredMainWindowTheShellOpensEmptyAtItsSmallestSize)
{
    EditorFactory::setMainWindowMaker(nullptr);
    auto editor = openEditor();
    // Registered again straight away, so later tests get MainComp back.
    MainComp::registerWithEditor();

    EXPECT_EQ(editor->m_MainComp, nullptr);
    ASSERT_EQ(editor->getNumChildComponents(), 1);
    EXPECT_EQ(editor->getChildComponent(0), editor->m_Corner);
    EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(0, 0, 454, 298));
    editor->setSize(600, 400);
    juce::ChangeBroadcaster other;
    editor->changeListenerCallback(&other);
    EXPECT_EQ(editor->getWidth(), 600);
}
