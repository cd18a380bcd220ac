# Run by cmake --install before any file is put in place: adds to ZELGO_RECORD the folders
# (of ZELGO_FOLDERS, relative to the prefix, and those above them, the prefix too) that do
# not exist yet, so that uninstall.cmake removes the folders the install made and no other.
get_filename_component(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(made)
if(EXISTS "${ZELGO_RECORD}")
    file(STRINGS "${ZELGO_RECORD}" made)
endif()
foreach(folder IN LISTS ZELGO_FOLDERS)
    set(path "${prefix}/${folder}")
    while(NOT IS_DIRECTORY "${path}")
        list(APPEND made "${path}")
        get_filename_component(path "${path}" DIRECTORY)
    endwhile()
endforeach()
list(REMOVE_DUPLICATES made)
list(JOIN made "\n" made)
file(WRITE "${ZELGO_RECORD}" "${made}\n")
