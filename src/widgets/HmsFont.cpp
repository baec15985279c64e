/*
 * Returns an installed font family for a requested one. Arial falls back to Liberation Sans and
 * Calibri to Carlito, but only when the requested family is missing and the substitute is present;
 * any other request comes back unchanged.
 */
#include "widgets/HmsFont.h"

namespace
{
bool installed(const juce::String& family)
{
    // The typeface list is read once, on first use, and kept; the lookup ignores case.
    static const juce::StringArray names = juce::Font::findAllTypefaceNames();
    return names.contains(family, true);
}
} // namespace

juce::String HmsFont::family(const juce::String& requested)
{
    if (installed(requested))
        return requested;
    if (requested.equalsIgnoreCase("Arial") && installed("Liberation Sans"))
        return "Liberation Sans";
    if (requested.equalsIgnoreCase("Calibri") && installed("Carlito"))
        return "Carlito";
    return requested;
}

juce::Font HmsFont::get(const juce::String& family, float height, int styleFlags)
{
    return juce::Font(HmsFont::family(family), height, styleFlags);
}
