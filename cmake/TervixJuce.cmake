# JUCE's modules compiled into static libraries. Everything else links one of them and sees the
# module headers and the configuration through it, never the module sources.
#
# Only juce_audio_processors compiles differently with JUCE's VST3 host switch, so the other
# modules are compiled once (tervix_juce_modules) and shared by the plug-in's JUCE and the hosting
# tests' JUCE; each of those adds its own juce_audio_processors.

set(TERVIX_JUCE_MODULES
    juce_audio_basics juce_audio_devices juce_audio_processors juce_core
    juce_data_structures juce_events juce_graphics juce_gui_basics)
# What juce_audio_processors needs besides them.
set(TERVIX_JUCE_SHARED_MODULES
    juce_audio_basics juce_audio_devices juce_core juce_data_structures juce_events juce_graphics
    juce_gui_basics juce_gui_extra)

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

# The module headers and the configuration: name_api, an interface library; ARGN: extra
# definitions.
function(tervix_add_juce_api name)
    add_library(${name} INTERFACE)
    foreach(module IN LISTS TERVIX_JUCE_MODULES)
        get_target_property(module_path juce::${module} INTERFACE_JUCE_MODULE_PATH)
        get_target_property(module_includes juce::${module} INTERFACE_INCLUDE_DIRECTORIES)
        target_include_directories(${name} SYSTEM INTERFACE ${module_path} ${module_includes})
        target_compile_definitions(${name} INTERFACE JUCE_MODULE_AVAILABLE_${module}=1)
    endforeach()
    target_compile_definitions(${name} INTERFACE ${TERVIX_JUCE_DEFINITIONS} ${ARGN})
    get_target_property(processors_path juce::juce_audio_processors INTERFACE_JUCE_MODULE_PATH)
    target_include_directories(${name} SYSTEM INTERFACE
        ${processors_path}/juce_audio_processors/format_types/VST3_SDK)
    target_compile_features(${name} INTERFACE cxx_std_17)
endfunction()

# JUCE's message manager lock, mended as everything here compiles it. In JUCE 7.0.5 the thread that
# takes the lock sees it taken as soon as the message thread flags it, and may drop it (a lock on
# the stack, as JUCE's VST3 wrapper takes on the host's thread) while the message thread is still
# signalling it: the signal then lands on memory the thread uses for something else. The taker now
# waits until the message thread is done with the lock.
include(${CMAKE_CURRENT_LIST_DIR}/TervixJuceMend.cmake)
get_target_property(tervix_events_path juce::juce_events INTERFACE_JUCE_MODULE_PATH)
set(tervix_events_dir "${CMAKE_BINARY_DIR}/juce_events_mended")
set(tervix_message_manager_file "${tervix_events_path}/juce_events/messages/juce_MessageManager.cpp")
file(COPY "${tervix_events_path}/juce_events" DESTINATION "${tervix_events_dir}"
    PATTERN "juce_MessageManager.cpp" EXCLUDE)
file(READ "${tervix_message_manager_file}" tervix_message_manager)
tervix_mend_juce(tervix_message_manager "${tervix_message_manager_file}"
    "the message thread done with a lock before its taker goes on"
    "        if (lockGained.get() != 0)
        {
            mm->threadWithLock"
    "        if (lockGained.get() != 0)
        {
            // Mended for the bundles: the message thread signals this lock while it holds the
            // message's section; once that is had, nothing of the lock is left to it.
            { const ScopedLock done (blockingMessage->ownerCriticalSection); }
            mm->threadWithLock")
tervix_write_mended("${tervix_events_dir}/juce_events/messages/juce_MessageManager.cpp" "${tervix_message_manager}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${tervix_message_manager_file}")
get_target_property(tervix_events_sources juce_events INTERFACE_SOURCES)
list(TRANSFORM tervix_events_sources REPLACE "^.*/juce_events/juce_events\\.cpp$"
    "${tervix_events_dir}/juce_events/juce_events.cpp")
set_property(TARGET juce_events PROPERTY INTERFACE_SOURCES "${tervix_events_sources}")

tervix_add_juce_api(tervix_juce_modules_api)
add_library(tervix_juce_modules STATIC)
target_link_libraries(tervix_juce_modules PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS PRIVATE tervix_juce_modules_api)
foreach(module IN LISTS TERVIX_JUCE_SHARED_MODULES)
    target_link_libraries(tervix_juce_modules PRIVATE juce::${module})
endforeach()
# JUCE's own sources are not ours to lint.
target_compile_options(tervix_juce_modules PRIVATE -w)

# name: the library target; ARGN: extra definitions that change what juce_audio_processors
# compiles.
function(tervix_add_juce_library name)
    tervix_add_juce_api(${name}_api ${ARGN})
    get_target_property(processors_path juce::juce_audio_processors INTERFACE_JUCE_MODULE_PATH)
    file(GLOB processors_sources ${processors_path}/juce_audio_processors/juce_audio_processors*.cpp)
    add_library(${name} STATIC ${processors_sources})
    target_link_libraries(${name}
        PUBLIC ${name}_api tervix_juce_modules
        PRIVATE juce::juce_vst3_headers juce::juce_lilv_headers juce::juce_ara_headers
            juce::pkgconfig_juce_graphics_LINUX_DEPS)
    # What linking the module itself would give, without compiling its dependencies once more.
    target_compile_definitions(${name} PRIVATE JUCE_MODULE_AVAILABLE_juce_gui_extra=1 LINUX=1)
    target_compile_options(${name} PRIVATE -w)
endfunction()

tervix_add_juce_library(tervix_juce JUCE_PLUGINHOST_VST3=0)

function(tervix_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()
