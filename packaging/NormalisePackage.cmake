# Run by cpack on each package it has made (CPACK_PACKAGE_FILES): makes it again with dpkg-deb
# from its own contents, so that nothing of the builder's machine is in it. CPack gives its
# members and folders the builder's umask and counts each folder as 4 KiB of Installed-Size;
# here every folder is 0755, every file 0644 or, when executable, 0755, every time the
# sources' own, and Installed-Size what dpkg-gencontrol computes.
find_program(zelgo_dpkg_deb dpkg-deb REQUIRED NO_CACHE)
find_program(zelgo_touch touch REQUIRED NO_CACHE)
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "no SOURCE_DATE_EPOCH to date the package's files with")
endif()

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    if(NOT deb MATCHES "\\.deb$")
        continue()
    endif()
    set(tree "${deb}.tree")
    file(REMOVE_RECURSE "${tree}")
    execute_process(COMMAND ${zelgo_dpkg_deb} --raw-extract "${deb}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)

    # dpkg-gencontrol's count: each file and link its size in KiB rounded up, anything else
    # (a folder) 1 KiB, the top folder included; the control files are not installed.
    set(kib 1)
    file(GLOB_RECURSE entries LIST_DIRECTORIES true "${tree}/*")
    foreach(entry IN LISTS entries)
        file(RELATIVE_PATH relative "${tree}" "${entry}")
        if(relative MATCHES "^DEBIAN(/|$)")
            continue()
        endif()
        if(IS_SYMLINK "${entry}" OR NOT IS_DIRECTORY "${entry}")
            file(SIZE "${entry}" bytes)
            math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
        else()
            math(EXPR kib "${kib} + 1")
        endif()
    endforeach()
    file(READ "${tree}/DEBIAN/control" control)
    string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" control "${control}")
    file(WRITE "${tree}/DEBIAN/control" "${control}")

    list(APPEND entries "${tree}")
    foreach(entry IN LISTS entries)
        if(IS_SYMLINK "${entry}")
            continue()
        elseif(IS_DIRECTORY "${entry}")
            file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                              WORLD_READ WORLD_EXECUTE)
        else()
            execute_process(COMMAND test -x "${entry}" RESULT_VARIABLE not_executable)
            if(not_executable)
                file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
            else()
                file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                  WORLD_READ WORLD_EXECUTE)
            endif()
        endif()
    endforeach()
    execute_process(COMMAND ${zelgo_touch} -h -d "@${epoch}" ${entries} COMMAND_ERROR_IS_FATAL ANY)

    file(REMOVE "${deb}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env "SOURCE_DATE_EPOCH=${epoch}"
                            ${zelgo_dpkg_deb} --root-owner-group -Zgzip --build "${tree}" "${deb}"
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${tree}")
endforeach()
