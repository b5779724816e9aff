# Writes the window's control table, its texts and its event bindings as C++
# from the form description Unit1.ui, so that the layout exists once.
# Usage: cmake -DFORM=Unit1.ui -DOUTPUT=form_table.cpp -P generate_form_table.cmake
#
# The description is read one tag per line, as the form editor writes it.
# Widgets of the kinds below become controls; the containers that only
# frame the window's surface (the window, its scroll area and surface) are
# the window itself as a parent.
cmake_policy(VERSION 3.25)
set(kinds
    QLabel=Label FormLineEdit=Edit QPushButton=Button QGroupBox=GroupBox
    FormRadioButton=RadioButton QFrame=Panel FormComboBox=ComboBox)

function(cxx_string out text)
    string(REPLACE "&lt;" "<" text "${text}")
    string(REPLACE "&gt;" ">" text "${text}")
    string(REPLACE "&quot;" "\\\"" text "${text}")
    string(REPLACE "&amp;" "&" text "${text}")
    set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

file(STRINGS "${FORM}" lines ENCODING UTF-8)
set(stack "")          # names of the open widgets, innermost last
set(control_names "")  # controls in the order of the description
set(property "")
set(in_item OFF)
set(items "")
set(caption "")
set(default_suffix "")
set(save_filter "")
set(rate_rows "")
set(form "")
set(rate_index -1)
set(face "")
set(form_font_height "")
set(bindings "")
set(tab_stops "")
set(section "")
foreach(line IN LISTS lines)
    list(LENGTH stack depth)
    if(depth GREATER 0)
        list(GET stack -1 current)
    else()
        set(current "")
    endif()
    if(line MATCHES "<widget class=\"([^\"]+)\" name=\"([^\"]+)\"")
        set(class "${CMAKE_MATCH_1}")
        set(name "${CMAKE_MATCH_2}")
        if(depth EQUAL 0)
            set(form "${name}")  # the window itself
        endif()
        # The nearest enclosing control is the parent.
        set(parent -1)
        foreach(outer IN LISTS stack)
            list(FIND control_names "${outer}" index)
            if(index GREATER -1)
                set(parent ${index})
            endif()
        endforeach()
        foreach(pair IN LISTS kinds)
            if(pair MATCHES "^${class}=(.+)$")
                list(APPEND control_names "${name}")
                set(kind_${name} ${CMAKE_MATCH_1})
                set(parent_${name} ${parent})
                set(text_${name} "\"\"")
                set(checked_${name} false)
                set(font_height_${name} "")
            endif()
        endforeach()
        list(APPEND stack "${name}")
    elseif(line MATCHES "</widget>")
        list(POP_BACK stack)
    elseif(line MATCHES "<(tabstops|connections)>")
        set(section ${CMAKE_MATCH_1})
    elseif(line MATCHES "</(tabstops|connections)>")
        set(section "")
    elseif(line MATCHES "<tabstop>([^<]+)</tabstop>")
        list(APPEND tab_stops "${CMAKE_MATCH_1}")
    elseif(section STREQUAL "connections" AND line MATCHES "<(sender|signal|slot)>([^<]+)</")
        set(${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
        if(CMAKE_MATCH_1 STREQUAL "slot")
            string(REGEX REPLACE "\\(.*" "" signal_name "${signal}")
            string(REGEX REPLACE "\\(.*" "" slot_name "${slot}")
            string(APPEND bindings "    {\"${sender}\", \"${signal_name}\", \"${slot_name}\"},\n")
        endif()
    elseif(line MATCHES "<property name=\"([^\"]+)\"[^>]*>")
        set(property "${CMAKE_MATCH_1}")
    elseif(line MATCHES "</property>")
        set(property "")
    elseif(line MATCHES "<item>" AND kind_${current} STREQUAL "ComboBox")
        set(in_item ON)  # a list item of the combo box, not a layout's
    elseif(line MATCHES "</item>")
        set(in_item OFF)
    elseif(property STREQUAL "outerSize" AND line MATCHES "<(width|height)>([0-9]+)</")
        set(outer_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})  # the window with its frame and title bar
    elseif(property STREQUAL "geometry" AND line MATCHES "<(x|y|width|height)>([0-9]+)</")
        set(${CMAKE_MATCH_1}_${current} ${CMAKE_MATCH_2})
    elseif(line MATCHES "<string>(.*)</string>")
        cxx_string(text "${CMAKE_MATCH_1}")
        if(in_item)
            string(APPEND items "    ${text},\n")
        elseif(property MATCHES "^(text|title)$")
            set(text_${current} "${text}")
        elseif(property STREQUAL "windowTitle")
            set(caption "${text}")
        elseif(property STREQUAL "defaultSuffix")
            set(default_suffix "${text}")
        elseif(property STREQUAL "filter")
            set(save_filter "${text}")
        endif()
    elseif(property STREQUAL "font" AND depth EQUAL 1 AND line MATCHES "<family>(.*)</family>")
        cxx_string(face "${CMAKE_MATCH_1}")
    elseif(property STREQUAL "fontPixelHeight" AND line MATCHES "<number>([0-9]+)</number>")
        if(depth EQUAL 1)
            set(form_font_height ${CMAKE_MATCH_1})  # the window's font, its controls' by default
        else()
            set(font_height_${current} ${CMAKE_MATCH_1})
        endif()
    elseif(property STREQUAL "currentIndex" AND line MATCHES "<number>([0-9]+)</number>")
        set(rate_index ${CMAKE_MATCH_1})
    elseif(property STREQUAL "maxVisibleItems" AND line MATCHES "<number>([0-9]+)</number>")
        set(rate_rows ${CMAKE_MATCH_1})
    elseif(property STREQUAL "checked" AND line MATCHES "<bool>true</bool>")
        set(checked_${current} true)
    endif()
endforeach()

if(face STREQUAL "" OR form_font_height STREQUAL "")
    message(FATAL_ERROR "${FORM}: the window has no font family or fontPixelHeight")
endif()
if(NOT DEFINED outer_width OR save_filter STREQUAL "" OR rate_rows STREQUAL "")
    message(FATAL_ERROR "${FORM}: the window's outerSize, the save filter or the rate list's maxVisibleItems is missing")
endif()
set(rows "")
foreach(name IN LISTS control_names)
    if(NOT DEFINED x_${name})
        message(FATAL_ERROR "${FORM}: ${name} has no geometry")
    endif()
    if(font_height_${name} STREQUAL "")
        set(font_height_${name} ${form_font_height})  # the window's font, through the parents
    endif()
    string(APPEND rows "    {\"${name}\", ControlKind::${kind_${name}}, ${parent_${name}}, "
        "${x_${name}}, ${y_${name}}, ${width_${name}}, ${height_${name}}, "
        "${text_${name}}, ${checked_${name}}, ${font_height_${name}}},\n")
endforeach()
set(stops "")
foreach(name IN LISTS tab_stops)
    string(APPEND stops "    \"${name}\",\n")
endforeach()

file(WRITE "${OUTPUT}.new" "// Written by generate_form_table.cmake from Unit1.ui; do not edit.
#include \"form_table.h\"

namespace tesm::win32 {

const char* const kFormCaption = ${caption};
const int kFormOuterWidth = ${outer_width};
const int kFormOuterHeight = ${outer_height};
const char* const kFormFace = ${face};
const char* const kSaveDefaultExtension = ${default_suffix};
const char* const kSaveFilter = ${save_filter};

const std::vector<ControlDesign> kControls = {
${rows}};

const std::vector<const char*> kRateItems = {
${items}};

const int kRateIndex = ${rate_index};
const int kRateRowsShown = ${rate_rows};

const std::vector<const char*> kTabStops = {
${stops}};

const std::vector<Binding> kBindings = {
${bindings}};

}  // namespace tesm::win32
")
# Rewritten only when it changed, so that a touched description rebuilds
# no more than it must.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
