# JUCE's VST3 wrapper as both bundles compile it: a copy of the installed JUCE 7.0.5's wrapper,
# made at configure time with two faults mended that later JUCE mends as well.

include(${CMAKE_CURRENT_LIST_DIR}/TervixJuceMend.cmake)

set(tervix_wrapper_dir "${CMAKE_BINARY_DIR}/juce_vst3_wrapper")
set(tervix_wrapper_file "VST3/juce_VST3_Wrapper.cpp")
tervix_read_juce_client(tervix_wrapper "${tervix_wrapper_file}")

# 1. When one editor goes, JUCE 7.0.5 erases every registration of its host's run loop from the
# multiset of known loops, not its own one. Hosts hand every view the same run loop (Ardour 7,
# Qtractor, JUCE's hosting), so the bundle's file descriptors (its X connection, message queue and
# timers) leave the host's loop while the edition's other editors are still open: those stop
# drawing and answering, and the plug-in's own turns on the host's thread stop with them.
tervix_mend_juce(tervix_wrapper "${tervix_wrapper_file}"
    "one run loop registration removed per editor that goes"
    "refreshAttachedEventLoop ([this, runLoop] { hostRunLoops.erase (runLoop); });"
    "refreshAttachedEventLoop ([this, runLoop]
            {
                // Mended for the bundles: only this view's registration goes.
                if (const auto it = hostRunLoops.find (runLoop); it != hostRunLoops.end())
                    hostRunLoops.erase (it);
            });")

# 2. A host's MIDI controller mapping ask indexes the table with its bus, channel and controller
# unchecked: out of range it reads outside the table (a made-up parameter, or a crash).
tervix_mend_juce(tervix_wrapper "${tervix_wrapper_file}"
    "MIDI controller asks out of range answered kResultFalse"
    "resultID = midiControllerToParameter[channel][midiControllerNumber];"
    "// Mended for the bundles: one event input bus, its channels and controllers only.
        if (busIndex != 0 || ! isPositiveAndBelow (channel, numMIDIChannels)
            || ! isPositiveAndBelow (midiControllerNumber, Vst::kCountCtrlNumber))
            return kResultFalse;

        resultID = midiControllerToParameter[channel][midiControllerNumber];")

tervix_write_mended("${tervix_wrapper_dir}/${tervix_wrapper_file}" "${tervix_wrapper}")
# The wrapper's own headers beside it, as in the module, and its unit.
tervix_juce_client_dir(tervix_client_dir)
file(COPY "${tervix_client_dir}/utility" DESTINATION "${tervix_wrapper_dir}")
tervix_compile_client_from(VST3 "${tervix_wrapper_dir}")
