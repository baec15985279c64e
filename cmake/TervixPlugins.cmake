# The two VST3 editions and their LV2 twins. Each compiles only its edition sources and JUCE's
# wrapper; all other code comes from tervix_core and tervix_juce.

include(${CMAKE_CURRENT_LIST_DIR}/TervixJuceWrapper.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TervixJuceLv2Wrapper.cmake)

set(TERVIX_VST3_DIR "$ENV{HOME}/.vst3" CACHE PATH "Where the bundles are installed")
set(TERVIX_LV2_DIR "$ENV{HOME}/.lv2" CACHE PATH "Where the LV2 bundles are installed")

# What every edition in every format tells JUCE alike.
set(tervix_plugin_args
    COMPANY_NAME "Harlowmere"
    PLUGIN_MANUFACTURER_CODE HmSf
    VERSION 2.7.0
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT TRUE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    COPY_PLUGIN_AFTER_BUILD ${TERVIX_COPY_PLUGINS})

# The edition's own sources and the shared code, for a plug-in target and its format's module.
function(tervix_edition_sources target module edition)
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src/plugin/edition/Edition.cpp)
    # The test probes go only into bundles built with the tests (the installed bundles carry none).
    # Nothing in the bundle calls them: compiled into the module itself, not into the shared code's
    # archive, where the linker would leave them out.
    if(TERVIX_BUILD_TESTS)
        target_sources(${module} PRIVATE ${CMAKE_SOURCE_DIR}/src/plugin/edition/TestProbes.cpp)
    endif()
    target_compile_definitions(${target} PUBLIC CONTROL_EDITION=${edition})
    # The wrapper sees the module headers through the shared code's own include directories.
    get_target_property(api_includes tervix_juce_api INTERFACE_INCLUDE_DIRECTORIES)
    target_include_directories(${target} PRIVATE ${api_includes})
    target_link_libraries(${target} PUBLIC tervix_core tervix_juce)
    tervix_warnings(${target})
endfunction()

function(tervix_add_edition target)
    cmake_parse_arguments(ARG "" "PRODUCT;CODE;EDITION;IS_SYNTH" "CATEGORY" ${ARGN})
    juce_add_plugin(${target} ${tervix_plugin_args}
        PRODUCT_NAME "${ARG_PRODUCT}"
        PLUGIN_CODE ${ARG_CODE}
        FORMATS VST3
        IS_SYNTH ${ARG_IS_SYNTH}
        VST3_CATEGORIES ${ARG_CATEGORY}
        VST3_COPY_DIR "${TERVIX_VST3_DIR}")
    tervix_edition_sources(${target} ${target}_VST3 ${ARG_EDITION})
    target_sources(${target}_VST3 PRIVATE ${CMAKE_SOURCE_DIR}/src/plugin/edition/Vst3Edition.cpp)
endfunction()

tervix_add_edition(TervixInstrument
    PRODUCT "Prophet 12 Mdl Tervix" CODE D1ez CATEGORY Instrument Synth EDITION 0 IS_SYNTH TRUE)
tervix_add_edition(TervixControl
    PRODUCT "Prophet 12 Mdl Tervix Control" CODE P12b CATEGORY "Fx" EDITION 1 IS_SYNTH FALSE)

# The LV2 editions: targets of their own, so the VST3 editions compile exactly as without them.
function(tervix_add_lv2_edition target)
    cmake_parse_arguments(ARG "" "PRODUCT;CODE;URI;EDITION;IS_SYNTH" "" ${ARGN})
    # The code given, as JUCE otherwise draws a new one at each configure and every LV2 source
    # compiles again.
    juce_add_plugin(${target} ${tervix_plugin_args}
        PRODUCT_NAME "${ARG_PRODUCT}"
        PLUGIN_CODE ${ARG_CODE}
        COMPANY_WEBSITE "https://harlowmere.example"
        COMPANY_EMAIL "mailto:plugins@harlowmere.example"
        DESCRIPTION "Editor, librarian and controller for the Prophet 12 Module"
        FORMATS LV2
        LV2URI "${ARG_URI}"
        IS_SYNTH ${ARG_IS_SYNTH}
        LV2_COPY_DIR "${TERVIX_LV2_DIR}")
    tervix_edition_sources(${target} ${target}_LV2 ${ARG_EDITION})
    # JUCE's LV2 wrapper reads the LV2 headers JUCE carries. Debian's JUCE takes the product name
    # for the plug-in's URI before it reads the one given here, unless the wrapper is handed it.
    target_link_libraries(${target}_LV2 PRIVATE juce::juce_lilv_headers)
    target_compile_definitions(${target} PUBLIC "JucePlugin_LV2URI=\"${ARG_URI}\"")
endfunction()

tervix_add_lv2_edition(TervixInstrumentLv2
    PRODUCT "Prophet 12 Mdl Tervix" CODE D1ez URI "https://harlowmere.example/plugins/tervix" EDITION 0 IS_SYNTH TRUE)
tervix_add_lv2_edition(TervixControlLv2
    PRODUCT "Prophet 12 Mdl Tervix Control" CODE P12b URI "https://harlowmere.example/plugins/tervix-control" EDITION 1 IS_SYNTH FALSE)
