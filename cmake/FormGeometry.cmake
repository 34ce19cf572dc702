# The window's client area and its first button's place, in pixels at 100 % (96 dpi), read at
# configure time from the program's own description for what is built before the program runs:
# the web page's box, sized before its wasm starts so that nothing moves when it does. Sets
# FORM_CLIENT_WIDTH, FORM_CLIENT_HEIGHT, FORM_BUTTON_LEFT, FORM_BUTTON_TOP, FORM_BUTTON_WIDTH and
# FORM_BUTTON_HEIGHT in the caller's scope. It reads only those numbers; the form's own reader
# (form/FormDescription) checks the description, and formTests checks that both agree.
set(formDescription ${CMAKE_CURRENT_LIST_DIR}/../form/Form1.description)
cmake_path(NORMAL_PATH formDescription)

function(readFormGeometry)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${formDescription})
    file(STRINGS ${formDescription} lines)
    set(section "")
    set(kind "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^\\[([A-Za-z0-9_]+)\\]")
            set(section ${CMAKE_MATCH_1})
        elseif(line MATCHES "^([a-z-]+) *= *([0-9]+)$")
            set(${section}.${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
        elseif(line MATCHES "^kind *= *([a-z]+)$")
            if(CMAKE_MATCH_1 STREQUAL "window")
                set(window ${section})
            elseif(CMAKE_MATCH_1 STREQUAL "button" AND NOT button)
                set(button ${section})
            endif()
        endif()
    endforeach()
    # Twips to pixels, rounded as form::twipsToPixels rounds: 1440 twips to 96 pixels.
    foreach(pair "CLIENT_WIDTH;${window}.client-width" "CLIENT_HEIGHT;${window}.client-height"
            "BUTTON_LEFT;${button}.left" "BUTTON_TOP;${button}.top"
            "BUTTON_WIDTH;${button}.width" "BUTTON_HEIGHT;${button}.height")
        list(GET pair 0 name)
        list(GET pair 1 key)
        if(NOT DEFINED ${key})
            message(FATAL_ERROR "${formDescription} gives no ${key}")
        endif()
        math(EXPR pixels "(${${key}} * 96 + 720) / 1440")
        set(FORM_${name} ${pixels} PARENT_SCOPE)
    endforeach()
endfunction()
