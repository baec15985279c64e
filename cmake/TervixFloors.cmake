# A floor of the source tree: one library holding the sources of its folders under src/.
#
# Its include root is a folder of links made for it alone (build/floors/<target>/<folder> ->
# src/<folder>), so "<folder>/X.h" resolves for the floor's own folders and, through LINKS, for
# the floors below it, and for nothing above: an upward include is a build error.
#
#   tervix_add_floor(<target> FOLDERS <folder>... [LINKS <floor>...] [SOURCES <extra>...]
#                    [EXCLUDE <regex>])
#
# A floor with no sources yet (a folder still to be written) is an interface library that passes
# its links on.
function(tervix_add_floor target)
    cmake_parse_arguments(ARG "" "EXCLUDE" "FOLDERS;LINKS;SOURCES" ${ARGN})
    set(include_root ${CMAKE_BINARY_DIR}/floors/${target})
    file(MAKE_DIRECTORY ${include_root})
    set(sources ${ARG_SOURCES})
    foreach(folder IN LISTS ARG_FOLDERS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
        list(APPEND sources ${found})
        if(NOT EXISTS ${include_root}/${folder})
            file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${include_root}/${folder} SYMBOLIC)
        endif()
    endforeach()
    if(ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
    endif()

    if(sources)
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC ${include_root})
        target_link_libraries(${target} PUBLIC ${ARG_LINKS} tervix_juce)
        tervix_warnings(${target})
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${include_root})
        target_link_libraries(${target} INTERFACE ${ARG_LINKS} tervix_juce)
    endif()
endfunction()
