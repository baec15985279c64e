# JUCE's VST3 wrapper as both bundles compile it: a copy of the installed JUCE 7.0.5's wrapper,
# made at configure time with two faults mended that later JUCE mends as well. Nothing of JUCE is
# kept in the repository; a JUCE whose wrapper reads otherwise stops the configuration here, so
# the mends are looked at again rather than silently dropped.

get_target_property(tervix_client_path juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
set(tervix_client_dir "${tervix_client_path}/juce_audio_plugin_client")
set(tervix_wrapper_dir "${CMAKE_BINARY_DIR}/juce_vst3_wrapper")
file(READ "${tervix_client_dir}/VST3/juce_VST3_Wrapper.cpp" tervix_wrapper)

# Replaces the one place of `old` in the wrapper's text by `new`; `what` names the mend.
function(tervix_mend_wrapper what old new)
    string(FIND "${tervix_wrapper}" "${old}" first)
    string(FIND "${tervix_wrapper}" "${old}" last REVERSE)
    if(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR "JUCE's VST3 wrapper (${tervix_client_dir}/VST3/juce_VST3_Wrapper.cpp) "
            "does not hold the line to mend exactly once: ${what}. Check the mend against this JUCE.")
    endif()
    string(REPLACE "${old}" "${new}" mended "${tervix_wrapper}")
    set(tervix_wrapper "${mended}" PARENT_SCOPE)
endfunction()

# 1. When one editor goes, JUCE 7.0.5 erases every registration of its host's run loop from the
# multiset of known loops, not its own one. Hosts hand every view the same run loop (Ardour 7,
# Qtractor, JUCE's hosting), so the bundle's file descriptors (its X connection, message queue and
# timers) leave the host's loop while the edition's other editors are still open: those stop
# drawing and answering, and the plug-in's own turns on the host's thread stop with them.
tervix_mend_wrapper("one run loop registration removed per editor that goes"
    "refreshAttachedEventLoop ([this, runLoop] { hostRunLoops.erase (runLoop); });"
    "refreshAttachedEventLoop ([this, runLoop]
            {
                // Mended for the bundles: only this view's registration goes.
                if (const auto it = hostRunLoops.find (runLoop); it != hostRunLoops.end())
                    hostRunLoops.erase (it);
            });")

# 2. A host's MIDI controller mapping ask indexes the table with its bus, channel and controller
# unchecked: out of range it reads outside the table (a made-up parameter, or a crash).
tervix_mend_wrapper("MIDI controller asks out of range answered kResultFalse"
    "resultID = midiControllerToParameter[channel][midiControllerNumber];"
    "// Mended for the bundles: one event input bus, its channels and controllers only.
        if (busIndex != 0 || ! isPositiveAndBelow (channel, numMIDIChannels)
            || ! isPositiveAndBelow (midiControllerNumber, Vst::kCountCtrlNumber))
            return kResultFalse;

        resultID = midiControllerToParameter[channel][midiControllerNumber];")

# Written through a scratch file and copied only when it differs, so a new configuration leaves
# the bundles' wrapper unbuilt when nothing changed.
file(WRITE "${tervix_wrapper_dir}/juce_VST3_Wrapper.cpp.new" "${tervix_wrapper}")
configure_file("${tervix_wrapper_dir}/juce_VST3_Wrapper.cpp.new" "${tervix_wrapper_dir}/VST3/juce_VST3_Wrapper.cpp" COPYONLY)
# The wrapper's own headers beside it, as in the module, and its unit.
file(COPY "${tervix_client_dir}/utility" DESTINATION "${tervix_wrapper_dir}")
file(COPY "${tervix_client_dir}/juce_audio_plugin_client_VST3.cpp" DESTINATION "${tervix_wrapper_dir}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${tervix_client_dir}/VST3/juce_VST3_Wrapper.cpp")

get_target_property(tervix_client_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list(TRANSFORM tervix_client_sources REPLACE "^.*/juce_audio_plugin_client_VST3\\.cpp$"
    "${tervix_wrapper_dir}/juce_audio_plugin_client_VST3.cpp")
set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES "${tervix_client_sources}")
