#pragma once

// Pictures the tests leave behind to be looked at: where they go and how one is written.

#include <juce_graphics/juce_graphics.h>

// The "artefacts" folder beside the test binary, created if missing.
inline juce::File ArtefactsBesideBinary()
{
    auto dir = juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                   .getParentDirectory()
                   .getChildFile("artefacts");
    dir.createDirectory();
    return dir;
}

// TERVIX_ARTEFACT_DIR when set, else the working folder.
inline juce::File ArtefactFolder()
{
    const auto dir = juce::SystemStats::getEnvironmentVariable("TERVIX_ARTEFACT_DIR", {});
    return dir.isNotEmpty() ? juce::File(dir) : juce::File::getCurrentWorkingDirectory();
}

// Replaces file with the image as PNG, whole: written beside it, then moved over it, so that
// another copy of the test reading or writing it meanwhile never meets it half written. False
// when it could not be written.
inline bool WritePng(const juce::Image& image, const juce::File& file)
{
    juce::TemporaryFile temp(file);
    {
        juce::FileOutputStream out(temp.getFile());
        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream(image, out))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temp.overwriteTargetFileWithTemporary();
}
