#pragma once

// Listeners of the library window's widgets that write down every call as a line of text, so a
// test compares what arrived, in order, with one string.

#include <juce_core/juce_core.h>

#include "library/CatListener.h"
#include "library/HmsFileListener.h"
#include "library/LibButListener.h"
#include "library/textmsgListener.h"

struct CallLog
{
    juce::StringArray lines;
    juce::String take()
    {
        const auto s = lines.joinIntoString(" ");
        lines.clear();
        return s;
    }
};

// "name:clicked id", "name:enter id", "name:exit id".
struct LibButRecorder : LibButListener
{
    LibButRecorder(CallLog& log, juce::String name) : m_Log(log), m_Name(std::move(name)) {}
    void LibBut_Clicked(LibBut*, int id) override { m_Log.lines.add(m_Name + ":clicked " + juce::String(id)); }
    void LibBut_Enter(LibBut*, int id) override { m_Log.lines.add(m_Name + ":enter " + juce::String(id)); }
    void LibBut_Exit(LibBut*, int id) override { m_Log.lines.add(m_Name + ":exit " + juce::String(id)); }
    CallLog& m_Log;
    juce::String m_Name;
};

// "name:OK flag/action", "name:NO flag/action", "name:CANCEL flag/action".
struct AnswerRecorder : textmsgListener
{
    AnswerRecorder(CallLog& log, juce::String name) : m_Log(log), m_Name(std::move(name)) {}
    void Msg_Action_OK(int f, int a) override { add("OK", f, a); }
    void Msg_Action_NO(int f, int a) override { add("NO", f, a); }
    void Msg_Action_CANCEL(int f, int a) override { add("CANCEL", f, a); }
    void add(const char* what, int f, int a)
    {
        m_Log.lines.add(m_Name + ":" + what + " " + juce::String(f) + "/" + juce::String(a));
    }
    CallLog& m_Log;
    juce::String m_Name;
};

// "category n".
struct CategoryRecorder : CatListener
{
    explicit CategoryRecorder(CallLog& log) : m_Log(log) {}
    void Action_CatCon(int index) override { m_Log.lines.add("category " + juce::String(index)); }
    CallLog& m_Log;
};

// "code:value" for a click or rebuild, "double a,b" for a double click.
struct ListRecorder : HmsFileListener
{
    explicit ListRecorder(CallLog& log) : m_Log(log) {}
    void Action_LibClick(int code, int value) override { m_Log.lines.add(juce::String(code) + ":" + juce::String(value)); }
    void Action_LibDblClick(int a, int b) override { m_Log.lines.add("double " + juce::String(a) + "," + juce::String(b)); }
    CallLog& m_Log;
};
