/*
 * Runs this test executable again as a child process limited to one test, passing it a role and a
 * shared folder through two environment variables, and lets the parent wait on it and judge it.
 * The child's standard output and error go to a log file in that folder. failure() first kills the
 * child, so that log is whole, and then attaches it to the failed assertion. ended() reaps the
 * child without blocking and keeps its wait status in m_Status, which passed, failure, kill and
 * stop all read; an m_Pid of -1 marks a spawn that failed. Parent and children meet only through
 * empty sign files in the folder, and closeTogether drives them round by round from the parent's
 * side.
 */
#include "TestChild.h"

#include "Wait.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <memory>
#include <vector>

extern char** environ;

namespace
{
constexpr const char* kRoleVariable = "TERVIX_TEST_CHILD_ROLE";
constexpr const char* kFolderVariable = "TERVIX_TEST_CHILD_FOLDER";

// An unset variable gives an empty string, which is how role() reads as "" outside a child.
juce::String variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? juce::String::fromUTF8(value) : juce::String();
}
} // namespace

juce::String TestChild::role() { return variable(kRoleVariable); }

juce::File TestChild::folder() { return juce::File(variable(kFolderVariable)); }

TestChild::TestChild(const juce::String& test, const juce::String& role, const juce::File& folder)
    : m_Role(role), m_Folder(folder), m_Log(folder.getChildFile(test + "." + role + ".log"))
{
    const auto executable = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    // The filter makes the child run just the named test, so its exit code is that test's result.
    const std::string filter = ("--gtest_filter=" + test).toStdString();
    // The argument array for posix_spawn: the executable path serves both as the path spawned and
    // as argv[0], the array ends with nullptr, and the strings it points into live until the spawn
    // has returned.
    std::vector<char*> arguments { const_cast<char*>(executable.toRawUTF8()), const_cast<char*>(filter.c_str()), nullptr };

    // This process's environment, with the role and the folder in place of any it had.
    const std::string roleEntry = std::string(kRoleVariable) + "=" + role.toStdString();
    const std::string folderEntry = std::string(kFolderVariable) + "=" + folder.getFullPathName().toStdString();
    std::vector<char*> environment;
    // Only pointers into environ are taken; they and the two std::string entries need to stay
    // valid only until posix_spawn returns.
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const juce::String text(*entry);
        if (! text.startsWith(juce::String(kRoleVariable) + "=") && ! text.startsWith(juce::String(kFolderVariable) + "="))
            environment.push_back(*entry);
    }
    environment.push_back(const_cast<char*>(roleEntry.c_str()));
    environment.push_back(const_cast<char*>(folderEntry.c_str()));
    environment.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, descriptor 1 is opened on the log (truncated at each start) and then copied to
    // 2, so stdout and stderr share one file in the order they were written.
    posix_spawn_file_actions_addopen(&actions, 1, m_Log.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // When the spawn fails, m_Pid is -1, and every other method then treats the child as never
    // started.
    if (posix_spawn(&m_Pid, arguments[0], &actions, nullptr, arguments.data(), environment.data()) != 0)
        m_Pid = -1;
    posix_spawn_file_actions_destroy(&actions);
}

TestChild::~TestChild() { kill(); }

bool TestChild::ended()
{
    // WNOHANG makes waitpid return 0 while the child runs and m_Pid once it has ended, filling
    // m_Status. The result is latched in m_Ended because a child can be reaped only once, and a
    // second waitpid would not give the status again.
    m_Ended = m_Ended || m_Pid < 0 || waitpid(m_Pid, &m_Status, WNOHANG) == m_Pid;
    return m_Ended;
}

::testing::AssertionResult TestChild::failure(const juce::String& what)
{
    // The message names what failed and then how the child stands, e.g. "it did not pass: the
    // child ended with 1, its output:" followed by the log.
    auto failure = ::testing::AssertionFailure() << what << ": ";
    if (m_Pid < 0)
        return failure << "the child did not start";
    if (! m_Ended)
        failure << "the child is still running";
    else if (WIFSIGNALED(m_Status))
        failure << "the child was ended by signal " << WTERMSIG(m_Status);
    else
        failure << "the child ended with " << WEXITSTATUS(m_Status);
    // Its output is whole only once it has gone.
    kill();
    return failure << ", its output:\n" << m_Log.loadFileAsString();
}

::testing::AssertionResult TestChild::passed(int timeoutMs)
{
    // Success needs all of these: the child ended within the timeout, it started, it exited
    // normally, and its exit code was 0. A timeout, a signal or a nonzero code all go to
    // failure().
    if (Wait::until([this] { return ended(); }, timeoutMs) && m_Pid >= 0 && WIFEXITED(m_Status) && WEXITSTATUS(m_Status) == 0)
        return ::testing::AssertionSuccess();
    return failure("it did not pass");
}

::testing::AssertionResult TestChild::gave(const juce::String& sign, int timeoutMs)
{
    const auto file = m_Folder.getChildFile(sign);
    // Waiting stops early when the child ends, since a child that has gone can no longer give the
    // sign; the file is checked once more afterwards.
    Wait::until([&] { return file.existsAsFile() || ended(); }, timeoutMs);
    if (file.existsAsFile())
        return ::testing::AssertionSuccess();
    return failure("no sign \"" + sign + "\"");
}

void TestChild::kill()
{
    // Does nothing for a child that never started or has already been reaped, so the destructor
    // can follow passed() or failure().
    if (m_Pid < 0 || m_Ended)
        return;
    ::kill(m_Pid, SIGKILL);
    // The blocking waitpid reaps the child, records its status and leaves no zombie behind.
    waitpid(m_Pid, &m_Status, 0);
    m_Ended = true;
}

void TestChild::stop()
{
    if (m_Pid < 0 || m_Ended)
        return;
    ::kill(m_Pid, SIGSTOP);
    int status = 0;
    // WUNTRACED returns once the child has stopped, or if it has ended instead; in that second
    // case the status is kept and the child counts as ended, so kill and resume then skip it.
    if (waitpid(m_Pid, &status, WUNTRACED) == m_Pid && ! WIFSTOPPED(status))
    {
        m_Status = status;
        m_Ended = true;
    }
}

void TestChild::resume()
{
    if (m_Pid >= 0 && ! m_Ended)
        ::kill(m_Pid, SIGCONT);
}

// A sign is an empty file; creating one that already exists leaves it as it is.
void TestChild::sign(const juce::File& folder, const juce::String& name) { folder.getChildFile(name).create(); }

bool TestChild::awaitSign(const juce::File& folder, const juce::String& name, int timeoutMs)
{
    const auto file = folder.getChildFile(name);
    return Wait::closely([&file] { return file.existsAsFile(); }, timeoutMs);
}

void TestChild::takeFolderAsHome() { setenv("HOME", folder().getFullPathName().toRawUTF8(), 1); }

juce::String TestChild::roundSign(const char* what, int round, const juce::String& role)
{
    // E.g. ("ready", 2, "1") gives "ready-2-1", while an empty role gives "go-2", the one sign all
    // children wait on.
    return juce::String(what) + "-" + juce::String(round) + (role.isEmpty() ? juce::String() : "-" + role);
}

::testing::AssertionResult TestChild::closeTogether(const juce::String& test, const juce::File& folder, int rounds,
                                                    const std::function<bool(int round, int child)>& kept,
                                                    int count)
{
    // Children get their index as their role, "0", "1" and so on, which closeAtEachGo reads back
    // with getIntValue as the child number.
    std::vector<std::unique_ptr<TestChild>> children;
    for (int c = 0; c < count; ++c)
        children.push_back(std::make_unique<TestChild>(test, juce::String(c), folder));
    juce::StringArray lost;
    for (int round = 0; round < rounds; ++round)
    {
        // Each round, every child must be ready before the single go, and every child must have
        // closed before kept is asked, so kept sees all of that round's writes. A missing sign
        // returns at once with that child's log.
        for (auto& child : children)
            if (auto ready = child->gave(roundSign("ready", round, child->m_Role)); ! ready)
                return ready;
        sign(folder, roundSign("go", round, {}));
        for (auto& child : children)
            if (auto closed = child->gave(roundSign("closed", round, child->m_Role)); ! closed)
                return closed;
        for (int c = 0; c < count; ++c)
            if (! kept(round, c))
                lost.add("round " + juce::String(round) + ": child " + juce::String(c));
    }
    // Each child must also exit with 0, so an assertion that fails inside a child shows up here
    // with its log.
    for (auto& child : children)
        if (auto passed = child->passed(); ! passed)
            return passed;
    if (lost.isEmpty())
        return ::testing::AssertionSuccess();
    // E.g. 2 children, 10 rounds and one lost close give "1 of 20 closes lost their work: round 3:
    // child 1".
    return ::testing::AssertionFailure() << lost.size() << " of " << count * rounds << " closes lost their work: "
                                         << lost.joinIntoString(", ");
}
