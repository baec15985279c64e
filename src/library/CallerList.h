#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The listener list of a library-window component: a listener is added once under the lock and is
// never removed (it owns the component); calls go to every listener, the last added first, on a
// copy, and stop when the calling component is deleted by one of them.
template <typename Listener>
class CallerList
{
public:
    void add(Listener* listener)
    {
        const juce::ScopedLock sl(m_Lock);
        m_Listeners.addIfNotAlreadyThere(listener);
    }

    template <typename Call>
    void call(juce::Component* caller, Call&& callOne) const
    {
        const auto listeners = m_Listeners;
        const juce::Component::SafePointer<juce::Component> alive(caller);
        for (int i = listeners.size(); --i >= 0 && alive != nullptr;)
            callOne(*listeners.getUnchecked(i));
    }

    int size() const { return m_Listeners.size(); }
    bool contains(Listener* listener) const { return m_Listeners.contains(listener); }

private:
    juce::Array<Listener*> m_Listeners;
    juce::CriticalSection m_Lock;
};
