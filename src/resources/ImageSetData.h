#pragma once

// The image set's PNG data, produced at build time by tools/imagegen.

struct ImageSetEntry
{
    const char* name;             // resource name, e.g. "knobDialX"
    const unsigned char* bytes;   // PNG file bytes
    int size;
};

extern const ImageSetEntry imageSetEntries[];
extern const int imageSetEntryCount;
