#pragma once

#include <pthread.h>

// Where the simulated instruments of one process meet. Each bundle carries its own copy of this
// code (and of JUCE) with its symbols hidden, so a bundle cannot name another's objects: the hub
// and the link hold only plain C data and function pointers, the same in every bundle that exports
// the hub under this layout's name. Change the layout and the name changes with it.
struct InstrumentHub
{
    // The running instrument as its bundle offers it to the others. Every function may be called
    // from any thread.
    struct Link
    {
        void* instrument;
        int users; // guarded by the hub's lock
        // Bytes from a plug-in to the instrument.
        void (*send)(void* instrument, const unsigned char* data, int size);
        // What the instrument sends reaches deliver(receiver, ...) from attach until detach, which
        // waits for a delivery in progress.
        void (*attach)(void* instrument, void* receiver, void (*deliver)(void* receiver, const unsigned char* data, int size));
        void (*detach)(void* instrument, void* receiver);
        // Outputs opened (delta > 0) or closed in a bundle; how many are open in all, and (into
        // opened) how many were ever opened.
        void (*addOutputs)(void* instrument, int delta);
        int (*outputs)(void* instrument, unsigned int* opened);
        // Called by the last user.
        void (*destroy)(void* instrument);
    };

    pthread_mutex_t lock;
    Link* link; // nullptr while no instrument runs

    // The hub of the process: the one of the first loaded bundle that exports it (that bundle then
    // stays loaded), else this code's own.
    static InstrumentHub& get();
};
