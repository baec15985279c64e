/*
 * Maps a host's path to a host code by testing a fixed table of substrings, in order, against
 * either the whole path or its last component. The first match gives its code, and no match gives
 * 0.
 */
#include "device/Plugin_HostType.h"

namespace
{
enum class Text { Path, Name };

struct HostRule
{
    Text text;
    const char* needle;
    bool caseCounts;
    int code;
};

// First matching row wins.
const HostRule kHostRules[] = {
    { Text::Path, "Live 6.", false, 1 },
    { Text::Path, "Live 7.", false, 2 },
    { Text::Path, "Live 8.", false, 3 },
    { Text::Name, "Live", false, 4 },
    { Text::Name, "Adobe Premiere", false, 5 },
    { Text::Name, "Logic", true, 6 },
    { Text::Name, "Pro Tools", false, 9 },
    { Text::Name, "Cubase 4", false, 14 },
    { Text::Name, "Cubase 5", false, 15 },
    { Text::Name, "Cubase 6", false, 18 },
    { Text::Name, "Cubase 7", false, 19 },
    { Text::Name, "Cubase", false, 17 },
    { Text::Path, "Wavelab 7", false, 22 },
    { Text::Name, "Wavelab", false, 23 },
    { Text::Name, "WaveBurner", false, 27 },
    { Text::Name, "Digital Performer", true, 28 },
    { Text::Name, "reaper", false, 11 },
    { Text::Path, "Studio One", false, 29 },
};
} // namespace

int Plugin_HostType::getHostType()
{
    return getHostType(juce::File::getSpecialLocation(juce::File::hostApplicationPath).getFullPathName());
}

int Plugin_HostType::getHostType(const juce::String& hostPath)
{
    // Trailing separators are trimmed, so "/opt/x/Host/" still gives the name "Host".
    const auto path = hostPath.trimCharactersAtEnd("/\\");
    // Both separator styles are covered; with neither present the index is -1 and the name is the
    // whole path.
    const auto lastSeparator = juce::jmax(path.lastIndexOfChar('/'), path.lastIndexOfChar('\\'));
    const auto name = path.substring(lastSeparator + 1);

    for (const auto& rule : kHostRules)
    {
        // Order matters: the versioned Path rules come before the broader Name rule that would
        // also match.
        const auto& text = rule.text == Text::Path ? path : name;
        if (rule.caseCounts ? text.contains(rule.needle) : text.containsIgnoreCase(rule.needle))
            return rule.code;
    }
    return 0;
}
