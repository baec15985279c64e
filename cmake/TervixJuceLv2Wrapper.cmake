# JUCE's LV2 wrapper as both LV2 bundles compile it: a copy of the installed JUCE 7.0.5's wrapper,
# made at configure time with its faults mended.

include(${CMAKE_CURRENT_LIST_DIR}/TervixJuceMend.cmake)

set(tervix_lv2_wrapper_dir "${CMAKE_BINARY_DIR}/juce_lv2_wrapper")
set(tervix_lv2_wrapper_file "LV2/juce_LV2_Client.cpp")
tervix_read_juce_client(tervix_lv2_wrapper "${tervix_lv2_wrapper_file}")

# 1. The host's activate and deactivate reach nothing: the processor is prepared once, as the
# instance is made, and never released. A host deactivates a plug-in it stops running (Ardour when
# a plug-in is switched off or the engine stops) and activates it again before its next run: the
# processor is now prepared on activate and released on deactivate, as the other wrappers do.
tervix_mend_juce(tervix_lv2_wrapper "${tervix_lv2_wrapper_file}"
    "activate prepares the processor"
    "    void activate() {}"
    "    // Mended for the bundles: activation prepares the processor, deactivation releases it.
    void activate()
    {
        if (! prepared)
            processor->prepareToPlay (processor->getSampleRate(), processor->getBlockSize());

        prepared = true;
    }")
tervix_mend_juce(tervix_lv2_wrapper "${tervix_lv2_wrapper_file}"
    "deactivate releases the processor"
    "    void deactivate() {}"
    "    void deactivate()
    {
        if (prepared)
            processor->releaseResources();

        prepared = false;
    }

    ~LV2PluginInstance() override
    {
        deactivate();
    }")
tervix_mend_juce(tervix_lv2_wrapper "${tervix_lv2_wrapper_file}"
    "the instance is made unprepared"
    "        processor->setRateAndBufferSizeDetails (sampleRate, maxBlockSize);
        processor->prepareToPlay (sampleRate, maxBlockSize);"
    "        processor->setRateAndBufferSizeDetails (sampleRate, maxBlockSize);")
tervix_mend_juce(tervix_lv2_wrapper "${tervix_lv2_wrapper_file}"
    "the instance keeps whether it is prepared"
    "    std::atomic<bool> shouldSendStateChange { false };"
    "    std::atomic<bool> shouldSendStateChange { false };
    bool prepared = false;")

# 2. The host makes and frees an instance on its own thread while JUCE's message thread runs: the
# processor, which listens to its device state there, was torn down without the message manager's
# lock, so a message being delivered could meet a listener half gone (JUCE asserts on it). Freed
# under the lock now, as JUCE's VST3 wrapper frees its components on Linux; the lock is let go
# before the last instance's message thread and JUCE itself are shut down, which wait for it.
tervix_mend_juce(tervix_lv2_wrapper "${tervix_lv2_wrapper_file}"
    "an instance is freed under the message manager's lock"
    [=[            JUCE_AUTORELEASEPOOL
            {
                delete static_cast<LV2PluginInstance*> (instance);
            }]=]
    [=[            JUCE_AUTORELEASEPOOL
            {
               #if JUCE_LINUX || JUCE_BSD
                // Mended for the bundles: freed under the lock, which is let go before the loop stops.
                const ScopedJuceInitialiser_GUI keepJuce;
                const SharedResourcePointer<MessageThread> keepLoop;
                const MessageManagerLock lock;
               #endif
                delete static_cast<LV2PluginInstance*> (instance);
            }]=])

# 3. The bundle's description breaks the LV2 vocabulary (lv2_validate): the key its presets store
# the program under is used and never declared; the plug-in bears a maintainer and a release,
# which belong to a project, without being one; its editor lists ui:noUserResize, a feature, as
# extension data and opts:interface, extension data, as an optional feature.
tervix_mend_juce(tervix_lv2_wrapper "${tervix_lv2_wrapper_file}"
    "the presets' program key declared"
    [=[              "\trdfs:seeAlso <dsp.ttl> .\n";]=]
    [=[              "\trdfs:seeAlso <dsp.ttl> .\n";

        // Mended for the bundles: the key the presets below store, declared.
        os << "\n"
              "<" << JucePluginLV2UriProgram << ">\n"
              "\ta <http://www.w3.org/1999/02/22-rdf-syntax-ns#Property> ;\n"
              "\trdfs:label \"Program\" ;\n"
              "\trdfs:range xsd:int .\n";]=])
tervix_mend_juce(tervix_lv2_wrapper "${tervix_lv2_wrapper_file}"
    "the plug-in is a project"
    [=[              " ;\n"
              "\tdoap:name \"" JucePlugin_Name "\" ;\n"]=]
    [=[              " , doap:Project ;\n" // Mended for the bundles: it bears a maintainer and a release.
              "\tdoap:name \"" JucePlugin_Name "\" ;\n"]=])
tervix_mend_juce(tervix_lv2_wrapper "${tervix_lv2_wrapper_file}"
    "ui:noUserResize is no extension data"
    [=[              "\t\tui:noUserResize ,\n" // resize and noUserResize are always present in the extension data array
]=]
    "")
tervix_mend_juce(tervix_lv2_wrapper "${tervix_lv2_wrapper_file}"
    "opts:interface is no feature"
    [=[              "\t\t" << resizeFeatureString << " ,\n"
              "\t\topts:interface ,\n"]=]
    [=[              "\t\t" << resizeFeatureString << " ,\n"]=])

tervix_write_mended("${tervix_lv2_wrapper_dir}/${tervix_lv2_wrapper_file}" "${tervix_lv2_wrapper}")
tervix_compile_client_from(LV2 "${tervix_lv2_wrapper_dir}")

# JUCE's helper that writes the bundle's .ttl files runs a plug-in instance, which reads and writes
# its settings in the home of whoever builds. The build runs this one instead (JUCE makes its own
# only when no target of that name exists): the same recall, with a temporary home of its own.
add_executable(juce_lv2_helper ${CMAKE_SOURCE_DIR}/tools/lv2ttl/WriteBundleTtl.cpp)
target_compile_features(juce_lv2_helper PRIVATE cxx_std_17)
target_link_libraries(juce_lv2_helper PRIVATE ${CMAKE_DL_LIBS})
tervix_warnings(juce_lv2_helper)
