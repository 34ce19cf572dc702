# An include that climbs out of its folder ("../startup/ZoomMemory.h") is found next to the file
# that has it, whatever the include path says, so no library's headers can stop it: this fails
# the build's tests when any source of the program, its tests or its benchmarks has one.
# Usage: cmake -DROOT=<source-dir> -P IncludesStayInTheirFolder.cmake
set(found "")
foreach(folder runtime exercise form window win32 web tests bench)
    file(GLOB_RECURSE sources ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.in)
    foreach(source IN LISTS sources)
        file(STRINGS ${source} climbing REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
        foreach(line IN LISTS climbing)
            file(RELATIVE_PATH shown ${ROOT} ${source})
            string(APPEND found "\n  ${shown}: ${line}")
        endforeach()
    endforeach()
endforeach()
if(found)
    message(FATAL_ERROR "includes up a folder:${found}")
endif()
