# JUCE's modules compiled once into a static library. Everything else links it and sees the
# module headers and the configuration through it, never the module sources.

set(TERVIX_JUCE_MODULES
    juce_audio_basics juce_audio_devices juce_audio_processors juce_core
    juce_data_structures juce_events juce_graphics juce_gui_basics)

set(TERVIX_JUCE_DEFINITIONS
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_FORCE_USE_LEGACY_PARAM_IDS=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    $<IF:$<CONFIG:Debug>,DEBUG=1 _DEBUG=1,NDEBUG=1 _NDEBUG=1>)

# name: the library target; ARGN: extra definitions that change what the modules compile.
function(tervix_add_juce_library name)
    add_library(${name}_api INTERFACE)
    foreach(module IN LISTS TERVIX_JUCE_MODULES)
        get_target_property(module_path juce::${module} INTERFACE_JUCE_MODULE_PATH)
        get_target_property(module_includes juce::${module} INTERFACE_INCLUDE_DIRECTORIES)
        target_include_directories(${name}_api SYSTEM INTERFACE ${module_path} ${module_includes})
        target_compile_definitions(${name}_api INTERFACE JUCE_MODULE_AVAILABLE_${module}=1)
    endforeach()
    target_compile_definitions(${name}_api INTERFACE ${TERVIX_JUCE_DEFINITIONS} ${ARGN})
    get_target_property(processors_path juce::juce_audio_processors INTERFACE_JUCE_MODULE_PATH)
    target_include_directories(${name}_api SYSTEM INTERFACE
        ${processors_path}/juce_audio_processors/format_types/VST3_SDK)
    target_compile_features(${name}_api INTERFACE cxx_std_17)

    add_library(${name} STATIC)
    target_link_libraries(${name}
        PRIVATE ${TERVIX_JUCE_MODULES_NS}
        PUBLIC ${name}_api juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    foreach(module IN LISTS TERVIX_JUCE_MODULES)
        target_link_libraries(${name} PRIVATE juce::${module})
    endforeach()
    # JUCE's own sources are not ours to lint.
    target_compile_options(${name} PRIVATE -w)
endfunction()

tervix_add_juce_library(tervix_juce JUCE_PLUGINHOST_VST3=0)

function(tervix_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()
