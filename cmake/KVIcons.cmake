# Program icons come from Debian's famfamfam-silk set (16x16, by Mark James, Creative Commons Attribution).
# app/resources/icons.txt maps each name the program uses to the set's file, one per line:
#     <program name>.png <set name>.png      # a '#' starts a comment
# A picture (the photo of a customer without one) adds its size in pixels, a multiple of 16; the
# build enlarges the icon pixel by pixel (tools/iconscale):
#     customerhand.png user_suit.png 96
# Only the logo, the splash and the login pictures are drawn (app/resources/png, tools/makeicons).
#
# kv_icon_names(<out_var>)
#     every program name of the table.
# kv_copy_icons(<out_var> <dest_dir> <program name>...)
#     copies each named icon from the set into <dest_dir> under its program name and sets
#     <out_var> to the qrc lines that put it at png/<program name> (":/png/<name>" under prefix "/").
#     The update program does the same for the few icons it shows:
#         kv_copy_icons(_icons ${CMAKE_CURRENT_BINARY_DIR}/icons arrow_up.png)
#         string(APPEND _qrc "${_icons}")

set(KV_ICON_TABLE ${CMAKE_CURRENT_LIST_DIR}/../app/resources/icons.txt)
get_filename_component(KV_ICON_TABLE ${KV_ICON_TABLE} ABSOLUTE)
set(KV_SILK_DIR /usr/share/icons/silk/16x16 CACHE PATH "Folder of Debian's famfamfam-silk 16x16 icons")

add_executable(kviconscale ${CMAKE_CURRENT_LIST_DIR}/../tools/iconscale/main.cpp)
target_link_libraries(kviconscale PRIVATE Qt5::Gui kv_options)
set_target_properties(kviconscale PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

# Reads the table into KV_ICON_<program name> variables and KV_ICON_NAMES, in the caller's scope.
macro(_kv_read_icon_table)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KV_ICON_TABLE})
    if(NOT EXISTS ${KV_ICON_TABLE})
        message(FATAL_ERROR "The icon table ${KV_ICON_TABLE} is missing")
    endif()
    file(STRINGS ${KV_ICON_TABLE} _kv_lines)
    set(KV_ICON_NAMES)
    set(_kv_lineno 0)
    foreach(_kv_line IN LISTS _kv_lines)
        math(EXPR _kv_lineno "${_kv_lineno} + 1")
        string(REGEX REPLACE "#.*$" "" _kv_line "${_kv_line}")
        string(STRIP "${_kv_line}" _kv_line)
        if(_kv_line STREQUAL "")
            continue()
        endif()
        if(NOT _kv_line MATCHES "^([A-Za-z0-9_.-]+\\.png)[ \t]+([A-Za-z0-9_.-]+\\.png)([ \t]+([0-9]+))?$")
            message(FATAL_ERROR "${KV_ICON_TABLE}:${_kv_lineno}: expected \"<program name>.png <set name>.png\", found \"${_kv_line}\"")
        endif()
        set(_kv_prog ${CMAKE_MATCH_1})
        set(_kv_set ${CMAKE_MATCH_2})
        set(_kv_size "${CMAKE_MATCH_4}")
        if(NOT _kv_size STREQUAL "")
            math(EXPR _kv_rest "${_kv_size} % 16")
            if(_kv_size LESS 16 OR NOT _kv_rest EQUAL 0)
                message(FATAL_ERROR "${KV_ICON_TABLE}:${_kv_lineno}: the size of ${_kv_prog} must be a multiple of 16, not ${_kv_size}")
            endif()
        endif()
        if(DEFINED KV_ICON_${_kv_prog})
            # Lines merged from two branches may repeat; only a second, different meaning is a fault.
            if(NOT "${KV_ICON_${_kv_prog}} ${KV_ICON_SIZE_${_kv_prog}}" STREQUAL "${_kv_set} ${_kv_size}")
                message(FATAL_ERROR "${KV_ICON_TABLE}:${_kv_lineno}: ${_kv_prog} is mapped twice, to ${KV_ICON_${_kv_prog}} and to ${_kv_set}")
            endif()
            continue()
        endif()
        set(KV_ICON_${_kv_prog} ${_kv_set})
        set(KV_ICON_SIZE_${_kv_prog} "${_kv_size}")
        list(APPEND KV_ICON_NAMES ${_kv_prog})
    endforeach()
endmacro()

function(kv_icon_names out)
    _kv_read_icon_table()
    set(${out} ${KV_ICON_NAMES} PARENT_SCOPE)
endfunction()

function(kv_copy_icons out dest)
    _kv_read_icon_table()
    if(NOT IS_DIRECTORY ${KV_SILK_DIR})
        message(FATAL_ERROR "The icon set is missing: ${KV_SILK_DIR} does not exist. "
            "Install Debian's package famfamfam-silk (bash scripts/install-deps.sh) or point KV_SILK_DIR at its 16x16 folder.")
    endif()
    set(_qrc "")
    foreach(name IN LISTS ARGN)
        if(NOT DEFINED KV_ICON_${name})
            message(FATAL_ERROR "The icon ${name} has no line in ${KV_ICON_TABLE}: add \"${name} <set name>.png\"")
        endif()
        set(_src ${KV_SILK_DIR}/${KV_ICON_${name}})
        if(NOT EXISTS ${_src})
            message(FATAL_ERROR "The icon set has no ${KV_ICON_${name}} (${_src}), named in ${KV_ICON_TABLE} for ${name}")
        endif()
        if(KV_ICON_SIZE_${name} STREQUAL "")
            configure_file(${_src} ${dest}/${name} COPYONLY)
        else()
            add_custom_command(OUTPUT ${dest}/${name}
                COMMAND ${CMAKE_COMMAND} -E make_directory ${dest}
                COMMAND kviconscale ${_src} ${dest}/${name} ${KV_ICON_SIZE_${name}}
                DEPENDS ${_src} kviconscale ${KV_ICON_TABLE}
                COMMENT "Enlarging ${KV_ICON_${name}} to ${KV_ICON_SIZE_${name}} pixels as ${name}")
        endif()
        string(APPEND _qrc "    <file alias=\"png/${name}\">${dest}/${name}</file>\n")
    endforeach()
    set(${out} "${_qrc}" PARENT_SCOPE)
endfunction()
