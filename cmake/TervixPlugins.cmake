# The two VST3 editions and their LV2 twins. Each compiles only its edition sources and JUCE's
# wrapper; all other code comes from tervix_core and tervix_juce.

include(${CMAKE_CURRENT_LIST_DIR}/TervixJuceWrapper.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TervixJuceLv2Wrapper.cmake)

set(TERVIX_VST3_DIR "$ENV{HOME}/.vst3" CACHE PATH "Where the bundles are installed")

function(tervix_add_edition target)
    cmake_parse_arguments(ARG "" "PRODUCT;CODE;EDITION;IS_SYNTH" "CATEGORY" ${ARGN})
    juce_add_plugin(${target}
        PRODUCT_NAME "${ARG_PRODUCT}"
        COMPANY_NAME "Harlowmere"
        PLUGIN_MANUFACTURER_CODE HmSf
        PLUGIN_CODE ${ARG_CODE}
        VERSION 2.7.0
        FORMATS VST3
        IS_SYNTH ${ARG_IS_SYNTH}
        NEEDS_MIDI_INPUT TRUE
        NEEDS_MIDI_OUTPUT TRUE
        IS_MIDI_EFFECT FALSE
        EDITOR_WANTS_KEYBOARD_FOCUS TRUE
        VST3_CATEGORIES ${ARG_CATEGORY}
        COPY_PLUGIN_AFTER_BUILD ${TERVIX_COPY_PLUGINS}
        VST3_COPY_DIR "${TERVIX_VST3_DIR}")
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src/plugin/edition/Edition.cpp)
    target_sources(${target}_VST3 PRIVATE ${CMAKE_SOURCE_DIR}/src/plugin/edition/Vst3Edition.cpp)
    # The test probes go only into bundles built with the tests (the installed bundles carry none).
    # Nothing in the bundle calls them: compiled into the module itself, not into the shared code's
    # archive, where the linker would leave them out.
    if(TERVIX_BUILD_TESTS)
        target_sources(${target}_VST3 PRIVATE ${CMAKE_SOURCE_DIR}/src/plugin/edition/TestProbes.cpp)
    endif()
    target_compile_definitions(${target} PUBLIC CONTROL_EDITION=${ARG_EDITION})
    # The wrapper sees the module headers through the shared code's own include directories.
    get_target_property(api_includes tervix_juce_api INTERFACE_INCLUDE_DIRECTORIES)
    target_include_directories(${target} PRIVATE ${api_includes})
    target_link_libraries(${target} PUBLIC tervix_core tervix_juce)
    tervix_warnings(${target})
endfunction()

tervix_add_edition(TervixInstrument
    PRODUCT "Prophet 12 Mdl Tervix" CODE D1ez CATEGORY Instrument Synth EDITION 0 IS_SYNTH TRUE)
tervix_add_edition(TervixControl
    PRODUCT "Prophet 12 Mdl Tervix Control" CODE P12b CATEGORY "Fx" EDITION 1 IS_SYNTH FALSE)

# The LV2 editions: targets of their own, so the VST3 editions compile exactly as without them.
set(TERVIX_LV2_DIR "$ENV{HOME}/.lv2" CACHE PATH "Where the LV2 bundles are installed")

function(tervix_add_lv2_edition target)
    cmake_parse_arguments(ARG "" "PRODUCT;URI;EDITION;IS_SYNTH" "" ${ARGN})
    juce_add_plugin(${target}
        PRODUCT_NAME "${ARG_PRODUCT}"
        COMPANY_NAME "Harlowmere"
        COMPANY_WEBSITE "https://harlowmere.example"
        COMPANY_EMAIL "mailto:plugins@harlowmere.example"
        DESCRIPTION "Editor, librarian and controller for the Prophet 12 Module"
        PLUGIN_MANUFACTURER_CODE HmSf
        VERSION 2.7.0
        FORMATS LV2
        LV2URI "${ARG_URI}"
        IS_SYNTH ${ARG_IS_SYNTH}
        NEEDS_MIDI_INPUT TRUE
        NEEDS_MIDI_OUTPUT TRUE
        IS_MIDI_EFFECT FALSE
        EDITOR_WANTS_KEYBOARD_FOCUS TRUE
        COPY_PLUGIN_AFTER_BUILD ${TERVIX_COPY_PLUGINS}
        LV2_COPY_DIR "${TERVIX_LV2_DIR}")
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src/plugin/edition/Edition.cpp)
    if(TERVIX_BUILD_TESTS)
        target_sources(${target}_LV2 PRIVATE ${CMAKE_SOURCE_DIR}/src/plugin/edition/TestProbes.cpp)
    endif()
    target_compile_definitions(${target} PUBLIC CONTROL_EDITION=${ARG_EDITION})
    get_target_property(api_includes tervix_juce_api INTERFACE_INCLUDE_DIRECTORIES)
    target_include_directories(${target} PRIVATE ${api_includes})
    target_link_libraries(${target} PUBLIC tervix_core tervix_juce)
    # JUCE's LV2 wrapper reads the LV2 headers JUCE carries. Debian's JUCE takes the product name
    # for the plug-in's URI before it reads the one given here, unless the wrapper is handed it.
    target_link_libraries(${target}_LV2 PRIVATE juce::juce_lilv_headers)
    target_compile_definitions(${target} PUBLIC "JucePlugin_LV2URI=\"${ARG_URI}\"")
    tervix_warnings(${target})
endfunction()

tervix_add_lv2_edition(TervixInstrumentLv2
    PRODUCT "Prophet 12 Mdl Tervix" URI "https://harlowmere.example/plugins/tervix" EDITION 0 IS_SYNTH TRUE)
tervix_add_lv2_edition(TervixControlLv2
    PRODUCT "Prophet 12 Mdl Tervix Control" URI "https://harlowmere.example/plugins/tervix-control" EDITION 1 IS_SYNTH FALSE)
