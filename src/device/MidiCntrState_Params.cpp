#include "device/MidiCntrState.h"
#include "params/Numbering.h"
#include "params/ParamList.h"

namespace
{
constexpr int kNotExposed = 2000;
constexpr int kLayerSize = Numbering::kLayerSize; // ids and NRPN numbers of one layer
constexpr int kFirstExtraId = Numbering::kProgramNumberId;

void appendRow(MidiCntrState& s, const ParamRow& row)
{
    s.m_ParGroup.add(row.group);
    s.m_ParName.add(row.name);
    s.m_ParMin.add(row.min);
    s.m_ParMax.add(row.max);
    s.m_ParType.add(row.type);
}
} // namespace

void MidiCntrState::SetAutoParam()
{
    // Cleared first so that a second call rebuilds instead of appending twice.
    m_ParName.clear();
    m_ParMin.clear();
    m_ParMax.clear();
    m_ParType.clear();
    m_ParGroup.clear();
    m_IdToHost.clear();
    m_HostToId.clear();

    const int ids = 2 * kLayerSize + ParamList::kExtraRows;
    m_ParMin.ensureStorageAllocated(ids);
    m_ParMax.ensureStorageAllocated(ids);
    m_ParType.ensureStorageAllocated(ids);
    m_ParGroup.ensureStorageAllocated(ids);
    m_IdToHost.ensureStorageAllocated(ids);

    // Layer A: exposed ids take the host indexes in id order.
    for (int id = 0; id < kLayerSize; ++id)
    {
        const ParamRow& row = ParamList::rows[id];
        appendRow(*this, row);
        if (row.host)
        {
            m_IdToHost.add(m_HostToId.size());
            m_HostToId.add(id);
        }
        else
        {
            m_IdToHost.add(kNotExposed);
        }
    }

    // Layer B repeats layer A's host parameters except the last two (split point and layer
    // mode), which exist once for the whole program.
    const int layerAHosts = m_HostToId.size();
    const int layerBHosts = layerAHosts - 2;
    for (int h = 0; h < layerBHosts; ++h)
        m_HostToId.add(m_HostToId[h] + kLayerSize);

    for (int j = 0; j < kLayerSize; ++j)
    {
        m_ParGroup.add(m_ParGroup[j]);
        m_ParMin.add(m_ParMin[j]);
        m_ParMax.add(m_ParMax[j]);
        m_ParType.add(m_ParType[j]);
    }

    for (int j = 0; j < kLayerSize; ++j)
    {
        const int host = m_IdToHost[j];
        m_IdToHost.add(host >= 0 && host < layerBHosts ? host + layerAHosts : kNotExposed);
    }

    for (int k = 0; k < ParamList::kExtraRows; ++k)
    {
        appendRow(*this, ParamList::rows[kLayerSize + k]);
        m_IdToHost.add(m_HostToId.size());
        m_HostToId.add(kFirstExtraId + k);
    }

    Load_NRPNs();
}

void MidiCntrState::Load_NRPNs()
{
    m_IdToNrpn.clear();
    m_NrpnToId.clear();
    m_IdToNrpn.ensureStorageAllocated(2 * kLayerSize);
    m_NrpnToId.ensureStorageAllocated(2 * kLayerSize);

    for (int id = 0; id < kLayerSize; ++id)
        m_IdToNrpn.add(ParamList::rows[id].nrpn);

    // Inverse over layer A; where two ids share a number the later id wins.
    m_NrpnToId.insertMultiple(0, -1, kLayerSize);
    for (int id = 0; id < kLayerSize; ++id)
    {
        const int nrpn = ParamList::rows[id].nrpn;
        if (nrpn >= 0 && nrpn < kLayerSize)
            m_NrpnToId.set(nrpn, (juce::int16) id);
    }

    for (int j = 0; j < kLayerSize; ++j)
    {
        const juce::int16 n = m_IdToNrpn[j];
        m_IdToNrpn.add(n < 0 ? juce::int16(-1) : juce::int16(n + kLayerSize));
    }
    for (int j = 0; j < kLayerSize; ++j)
    {
        const juce::int16 id = m_NrpnToId[j];
        m_NrpnToId.add(id < 0 ? juce::int16(-1) : juce::int16(id + kLayerSize));
    }
}
