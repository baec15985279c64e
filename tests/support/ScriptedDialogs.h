#pragma once

// The file dialogs scripted for one test. Every dialog takes the next choice (none: cancelled) and
// is recorded. A save dialog asks before it confirms a file that exists, as the platform's does,
// and FileMan asks the same of a name it completed: each question takes the next answer (yes when
// none is left) and is recorded; told no, the dialog stays and takes the next choice.

#include "device/FileMan.h"

#include <deque>
#include <optional>
#include <vector>

class ScriptedDialogs
{
public:
    ScriptedDialogs()
    {
        FileMan::setReplaceQuestion([this](const juce::File& existing) { return answer(existing); });
        FileMan::setDialogRunner([this](const FileMan::DialogRequest& request, juce::File& chosen) {
            requests.push_back(request);
            while (! choices.empty())
            {
                const auto next = choices.front();
                choices.erase(choices.begin());
                if (! next)
                    return false;
                if (request.warnAboutOverwriting && next->exists() && ! answer(*next))
                    continue;
                chosen = *next;
                return true;
            }
            return false;
        });
    }
    ~ScriptedDialogs()
    {
        FileMan::setDialogRunner(nullptr);
        FileMan::setReplaceQuestion(nullptr);
    }

    std::vector<std::optional<juce::File>> choices;
    std::vector<FileMan::DialogRequest> requests;
    std::deque<bool> answers;
    std::vector<juce::File> asked;

private:
    bool answer(const juce::File& existing)
    {
        asked.push_back(existing);
        if (answers.empty())
            return true;
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
};
