#pragma once

// Both layer rows of section groups on a recording processor, with the device state's parameter
// update codes brought back to the groups the way the editor panel does it: only when the test
// delivers them.

#include "support/ControlFixture.h"
#include "editor/GroupClass.h"
#include "editor/GroupLayout.h"
#include "widgets/HmsCont.h"

#include <memory>
#include <vector>

class GroupFixture : public ControlFixture
{
public:
    // Row A holds kinds 0-19 of layer 0, row B kinds -1, 1-19 of layer 1.
    static std::vector<int> rowKinds(int layer)
    {
        std::vector<int> kinds;
        for (int i = 0; i < 20; ++i)
            kinds.push_back(layer == 1 && i == 0 ? -1 : i);
        return kinds;
    }

    // Each kind's size on the section strip, in strip units (AB MODE: expanded).
    static juce::Rectangle<int> stripSize(int kind)
    {
        static const int sizes[16][2] = { { 130, 319 }, { 950, 319 }, { 246, 319 }, { 700, 160 }, { 160, 160 },
                                          { 700, 160 }, { 120, 319 }, { 830, 319 }, { 700, 322 }, { 700, 160 },
                                          { 700, 160 }, { 950, 319 }, { 160, 160 }, { 120, 319 }, { 120, 319 },
                                          { 600, 100 } };
        if (kind < 0 || kind > 15)
            return { 0, 0, 160, 160 };
        return { 0, 0, sizes[kind][0], sizes[kind][1] };
    }

    void buildRows()
    {
        for (int layer = 0; layer < 2; ++layer)
            for (int kind : rowKinds(layer))
            {
                auto group = std::make_unique<GroupClass>(m_Processor.get(), kind, layer);
                const auto size = stripSize(kind);
                group->m_StripW = size.getWidth();
                group->m_StripH = size.getHeight();
                m_Rows[layer].push_back(std::move(group));
            }
        changes();
        state().TakeUpdateCodes();
    }

    // The group of a kind in a layer's row.
    GroupClass& group(int layer, int kind)
    {
        for (auto& g : m_Rows[layer])
            if (g->m_Kind == kind)
                return *g;
        throw std::runtime_error("no such group");
    }

    // Shows the parameter update codes the device state posted, as the panel's dispatch would.
    int deliver()
    {
        int shown = 0;
        for (const auto code : state().TakeUpdateCodes())
        {
            if ((code >> 24) != 0x10)
                continue;
            const int id = static_cast<int>((code >> 8) & 0x7FF);
            const int value = static_cast<int>(code & 0xFF);
            if (id >= 1024)
                continue;
            const int layer = id / 512, n = id % 512;
            const int kind = state().m_ParGroup[n];
            if (kind <= 0 || kind >= 20)
                continue;
            GroupClass& g = group(layer, kind);
            if (auto* c = g.FindControl(n))
            {
                g.UpdateControl(c, value);
                ++shown;
            }
        }
        return shown;
    }

    // Shows value on control c of g with its text refreshed, as a program load does.
    static void force(GroupClass& g, HmsCont& c, int value)
    {
        c.m_Value = -1;
        g.UpdateControl(&c, value);
    }

    std::vector<std::unique_ptr<GroupClass>> m_Rows[2];
};

// Counts a group's change messages, delivered at once.
class FlashCounter : public juce::ChangeListener
{
public:
    explicit FlashCounter(GroupClass& g) : m_Group(g) { g.addChangeListener(this); }
    ~FlashCounter() override { m_Group.removeChangeListener(this); }
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++m_Count; }

    int take()
    {
        m_Group.dispatchPendingMessages();
        const int n = m_Count;
        m_Count = 0;
        return n;
    }

    GroupClass& m_Group;
    int m_Count = 0;
};
