# The build enforces the layers: each library of the program is one folder, and whoever links it
# includes its headers as <folder/Header.h> (<form/PrintedText.h>), sees no other file of that
# folder and nothing else of the source tree. No library puts the repository's root, or a source
# folder, on anyone's include path.
#
#   exposeLayerHeaders(TARGET [PREFIX name] [FOLDER source-folder])
#
# gives TARGET a folder of its own in the build tree, <root>/<name>, holding one symbolic link
# for each header of the source folder (the current one unless FOLDER says) and nothing else, and
# puts <root> on TARGET's PUBLIC include path (INTERFACE for an interface library). <name> is the
# source folder's name unless PREFIX says; a part of a layer names both (PREFIX window/widgets).
# <root> is <binary-dir>/include-<name>, with a dash for each slash: one for each name, so that
# one part of a layer never sees another's headers through the root they would share. A link per
# header, not one for the folder: through a linked folder, <form/../runtime/RuntimeError.h> would
# reach the folder beside it. A header added to the folder reconfigures the build.
function(exposeLayerHeaders target)
    cmake_parse_arguments(PARSE_ARGV 1 layer "" "PREFIX;FOLDER" "")
    if(NOT layer_FOLDER)
        set(layer_FOLDER ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    cmake_path(ABSOLUTE_PATH layer_FOLDER BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
        NORMALIZE)
    if(NOT layer_PREFIX)
        cmake_path(GET layer_FOLDER FILENAME layer_PREFIX)
    endif()
    string(REPLACE "/" "-" rootName ${layer_PREFIX})
    set(root ${CMAKE_CURRENT_BINARY_DIR}/include-${rootName})
    set(exposed ${root}/${layer_PREFIX})
    # Made afresh, so that a header renamed or removed is gone from here too.
    file(REMOVE_RECURSE ${exposed})
    file(MAKE_DIRECTORY ${exposed})
    file(GLOB headers CONFIGURE_DEPENDS ${layer_FOLDER}/*.h)
    foreach(header IN LISTS headers)
        cmake_path(GET header FILENAME name)
        file(CREATE_LINK ${header} ${exposed}/${name} SYMBOLIC)
    endforeach()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()
