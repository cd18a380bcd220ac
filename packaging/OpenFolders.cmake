# Run by cmake --install after everything is in place: the folders it made (ZELGO_RECORD, see
# RecordFolders.cmake) are opened to all, as the installer's umask may have closed them.
if(EXISTS "${ZELGO_RECORD}")
    file(STRINGS "${ZELGO_RECORD}" made)
    foreach(folder IN LISTS made)
        if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
            file(CHMOD "${folder}" PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
        endif()
    endforeach()
endif()
