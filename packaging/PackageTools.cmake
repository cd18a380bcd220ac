# Stops the Debian package before it is made when a tool it needs is missing: without
# dpkg-shlibdeps CPack would make a package that names none of the libraries the program
# links, and without file it fails half-way. Included when the package preset is configured,
# and read by cpack (CPACK_PROJECT_CONFIG_FILE) before it makes any package.
cmake_policy(SET CMP0109 NEW)  # a tool that cannot be run is not found

if(NOT CPACK_GENERATOR OR CPACK_GENERATOR STREQUAL "DEB")
    set(zelgo_missing_packages)
    set(zelgo_missing_tools)
    foreach(pair "dpkg-shlibdeps|dpkg-dev" "file|file")
        string(REPLACE "|" ";" pair "${pair}")
        list(GET pair 0 tool)
        list(GET pair 1 package)
        find_program(zelgo_tool_${tool} ${tool} NO_CACHE)
        if(NOT zelgo_tool_${tool})
            list(APPEND zelgo_missing_packages ${package})
            list(APPEND zelgo_missing_tools "${tool} (from ${package})")
        endif()
    endforeach()
    if(zelgo_missing_packages)
        list(JOIN zelgo_missing_packages " " zelgo_missing_packages)
        list(JOIN zelgo_missing_tools ", " zelgo_missing_tools)
        message(FATAL_ERROR "The Debian package cannot be made without ${zelgo_missing_tools}; install, as root: "
                            "apt-get update && apt-get install ${zelgo_missing_packages}")
    endif()
endif()

# The files' times in the package are the sources' (see ZELGO_SOURCE_DATE_EPOCH), unless the
# builder sets its own.
if(CPACK_GENERATOR AND NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND CPACK_ZELGO_SOURCE_DATE_EPOCH)
    set(ENV{SOURCE_DATE_EPOCH} "${CPACK_ZELGO_SOURCE_DATE_EPOCH}")
endif()
