# The program's areas: one static library per folder of src/, each declaring once the areas and
# libraries it uses.
#
#   tonvale_area(NAME [DEPENDS area...] [QT module...] [LIBS target...])
#
# DEPENDS names the areas below it that it calls; they must have been declared already, so the
# areas lean one way only. QT names the Qt modules its own code uses (Core always); LIBS other
# libraries, linked privately. Any other argument is an error.
#
# An area's headers are reachable only through its link: its include folder holds nothing but a
# link named after the area to its own source folder, so "conversion/Converter.h" is found by
# conversion and by what links it, and an include of an area beside or above fails to compile.
# What an area calls without declaring it fails to link in its link check (tonvale_link_checks).
define_property(TARGET PROPERTY TONVALE_AREA_USES
    BRIEF_DOCS "Every area an area reaches, directly or through the areas it declares")
define_property(TARGET PROPERTY TONVALE_AREA_QT
    BRIEF_DOCS "Every Qt module an area reaches, directly or through the areas it declares")

function(tonvale_area name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "DEPENDS;QT;LIBS")
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "tonvale_area(${name}): unknown arguments: ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    set(uses ${ARG_DEPENDS})
    set(qt Core ${ARG_QT})
    foreach(area IN LISTS ARG_DEPENDS)
        if(NOT TARGET tonvale_${area})
            message(FATAL_ERROR
                "tonvale_area(${name}): the area '${area}' is not declared before it")
        endif()
        get_target_property(below tonvale_${area} TONVALE_AREA_USES)
        get_target_property(below_qt tonvale_${area} TONVALE_AREA_QT)
        list(APPEND uses ${below})
        list(APPEND qt ${below_qt})
    endforeach()
    list(REMOVE_DUPLICATES uses)
    list(REMOVE_DUPLICATES qt)
    list(REMOVE_ITEM uses below-NOTFOUND)

    set(include_root ${CMAKE_CURRENT_BINARY_DIR}/include/${name})
    file(MAKE_DIRECTORY ${include_root})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${name} ${include_root}/${name} SYMBOLIC)
    file(GLOB sources CONFIGURE_DEPENDS ${name}/*.cpp ${name}/*.h)
    add_library(tonvale_${name} STATIC ${sources})
    target_include_directories(tonvale_${name} PUBLIC ${include_root})
    list(TRANSFORM ARG_DEPENDS PREPEND tonvale_ OUTPUT_VARIABLE area_targets)
    list(TRANSFORM ARG_QT PREPEND Qt6:: OUTPUT_VARIABLE qt_targets)
    target_link_libraries(tonvale_${name} PUBLIC ${area_targets} Qt6::Core ${qt_targets}
        PRIVATE ${ARG_LIBS})
    set_target_properties(tonvale_${name} PROPERTIES
        TONVALE_AREA_USES "${uses}" TONVALE_AREA_QT "${qt}")
    set_property(GLOBAL APPEND PROPERTY TONVALE_AREAS ${name})
endfunction()

# One small program per area, linking the whole area and nothing but what it declares, with an
# empty main: a call into an area it does not declare fails here with "undefined reference",
# even where the program itself, which links every area, would build. Also writes the table that
# the include check reads: each area, the areas and the Qt modules it reaches.
function(tonvale_link_checks table)
    get_property(areas GLOBAL PROPERTY TONVALE_AREAS)
    set(lines "# area: areas it reaches | Qt modules it reaches\n")
    set(empty_main ${CMAKE_CURRENT_BINARY_DIR}/link_check_main.cpp)
    file(WRITE ${empty_main} "int main() { return 0; }\n")
    foreach(area IN LISTS areas)
        add_executable(link_check_${area} ${empty_main})
        set_target_properties(link_check_${area} PROPERTIES AUTOMOC OFF)
        target_link_libraries(link_check_${area} PRIVATE
            "$<LINK_LIBRARY:WHOLE_ARCHIVE,tonvale_${area}>")
        get_target_property(uses tonvale_${area} TONVALE_AREA_USES)
        get_target_property(qt tonvale_${area} TONVALE_AREA_QT)
        list(JOIN uses " " uses)
        list(JOIN qt " " qt)
        string(APPEND lines "${area}: ${uses} | ${qt}\n")
    endforeach()
    file(WRITE ${table} "${lines}")
endfunction()
