# Mends in JUCE 7.0.5's sources as the build compiles them, each for a fault later JUCE mends as
# well. The sources are copied at configure time and mended there; nothing of JUCE is kept in the
# repository.
include_guard(GLOBAL)

# Replaces the one place of `old` in the text held by the variable `var` (read from `file`) by `new`;
# `what` names the mend. A JUCE whose text reads otherwise stops the configuration here, so the
# mends are looked at again rather than silently dropped.
function(tervix_mend_juce var file what old new)
    string(FIND "${${var}}" "${old}" first)
    string(FIND "${${var}}" "${old}" last REVERSE)
    if(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR "JUCE's ${file} does not hold the line to mend exactly once: ${what}. "
            "Check the mend against this JUCE.")
    endif()
    string(REPLACE "${old}" "${new}" mended "${${var}}")
    set(${var} "${mended}" PARENT_SCOPE)
endfunction()

# Writes text to path through a scratch file, copied only when it differs, so a new configuration
# leaves what compiles it unbuilt when nothing changed.
function(tervix_write_mended path text)
    file(WRITE "${path}.new" "${text}")
    configure_file("${path}.new" "${path}" COPYONLY)
endfunction()

# The installed JUCE plug-in client's folder into the variable var.
function(tervix_juce_client_dir var)
    get_target_property(path juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set(${var} "${path}/juce_audio_plugin_client" PARENT_SCOPE)
endfunction()

# The text of one of the client's files (path relative to its folder) into the variable var; a
# changed JUCE file configures again.
function(tervix_read_juce_client var path)
    tervix_juce_client_dir(dir)
    file(READ "${dir}/${path}" text)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${dir}/${path}")
    set(${var} "${text}" PARENT_SCOPE)
endfunction()

# The plug-in format's unit compiles from dir, beside the mended wrapper written there, in place
# of JUCE's own.
function(tervix_compile_client_from format dir)
    tervix_juce_client_dir(client)
    set(unit "juce_audio_plugin_client_${format}.cpp")
    file(COPY "${client}/${unit}" DESTINATION "${dir}")
    get_target_property(sources juce_audio_plugin_client_${format} INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "^.*/juce_audio_plugin_client_${format}\\.cpp$" "${dir}/${unit}")
    set_property(TARGET juce_audio_plugin_client_${format} PROPERTY INTERFACE_SOURCES "${sources}")
endfunction()
