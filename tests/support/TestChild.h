#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <functional>
#include <sys/types.h>

// Another process for a test: this test executable run again for one test of the suite TestChild
// (which ctest does not list), told its role and a folder through the environment. The child
// writes its output to "<test>.<role>.log" in that folder, and the processes meet through signs,
// files in that folder. A child still running when its object goes is killed.
class TestChild
{
public:
    // In a child: the role it was started for ("" in any other process), and its folder.
    static juce::String role();
    static juce::File folder();

    // Starts test (e.g. "TestChild.Banks") as role, in folder.
    TestChild(const juce::String& test, const juce::String& role, const juce::File& folder);
    ~TestChild();

    // Whether the child ended passing within timeoutMs; its output when not.
    ::testing::AssertionResult passed(int timeoutMs = 60000);
    // Whether the child gave sign within timeoutMs; when it ended without or is still running
    // after them, its output.
    ::testing::AssertionResult gave(const juce::String& sign, int timeoutMs = 60000);
    // Ends the child at once, as a crash would, and waits until it is gone.
    void kill();
    // Stops the child as SIGSTOP or a debugger would, every thread of it, and waits until it is
    // stopped; resume lets it run on.
    void stop();
    void resume();

    static void sign(const juce::File& folder, const juce::String& name);
    static bool awaitSign(const juce::File& folder, const juce::String& name, int timeoutMs = 60000);

    // Rounds of closing at one moment in children (two unless told) running test, which HOME in
    // folder (a TempHome's) puts in the parent's settings folder. Each round the parent gives the
    // go once all are ready and, once all have closed, asks kept(round, child) whether each one's
    // work is in the files. Fails when a child fails, or names the closes whose work was lost.
    static ::testing::AssertionResult closeTogether(const juce::String& test, const juce::File& folder, int rounds,
                                                    const std::function<bool(int round, int child)>& kept,
                                                    int children = 2);

    // A child's part in closeTogether: in each round, what open(round, child) gives, which writes
    // back as it is destroyed, is destroyed at the parent's go; every child waiting for the go
    // goes on within a fraction of a millisecond of the others.
    template <typename Open>
    static ::testing::AssertionResult closeAtEachGo(int rounds, Open open)
    {
        takeFolderAsHome();
        const int child = role().getIntValue();
        for (int round = 0; round < rounds; ++round)
        {
            {
                auto opened = open(round, child);
                sign(folder(), roundSign("ready", round, role()));
                if (! awaitSign(folder(), roundSign("go", round, {})))
                    return ::testing::AssertionFailure() << "no go in round " << round;
            }
            sign(folder(), roundSign("closed", round, role()));
        }
        return ::testing::AssertionSuccess();
    }

    // In a child: HOME becomes its folder, so it works in its parent's settings folder.
    static void takeFolderAsHome();

private:
    static juce::String roundSign(const char* what, int round, const juce::String& role);

    bool ended();
    ::testing::AssertionResult failure(const juce::String& what);

    juce::String m_Role;
    juce::File m_Folder;
    juce::File m_Log;
    pid_t m_Pid = -1;
    int m_Status = 0;
    bool m_Ended = false;

    JUCE_DECLARE_NON_COPYABLE(TestChild)
};
