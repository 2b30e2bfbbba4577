# detvik_add_test(<name> SOURCES <files...> LINK <targets...> [TIMEOUT <seconds>]
#                 [SCREENS <width>x<height>@<scale>...])
# Every test links the test-support library (scripted dialogs, virtual clock, test
# peers) and runs on the offscreen platform, so that no display is needed. Tests
# are built with assertions on in every build type.
#
# The offscreen screen is a large one (1920x1200), on which the main window has
# its designed size. A test given SCREENS runs once on each of those screens
# instead, with the scale factor given (QT_SCALE_FACTOR), as ctest entries named
# <name>_<width>x<height>_<scale>: a window test on a laptop's screen.
function(detvik_offscreen_platform out width height)
  set(config "${CMAKE_BINARY_DIR}/tests/screens/${width}x${height}.json")
  file(WRITE "${config}"
    "{ \"screens\": [ { \"name\": \"screen-${width}x${height}\", \"x\": 0, \"y\": 0, "
    "\"width\": ${width}, \"height\": ${height}, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, "
    "\"dpr\": 1 } ] }\n")
  set(${out} "offscreen:configfile=${config}" PARENT_SCOPE)
endfunction()

function(detvik_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LINK;SCREENS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    QT_FORCE_ASSERTS
    DETVIK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    DETVIK_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
    DETVIK_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
  target_link_libraries(${name} PRIVATE ${ARG_LINK} detvik_test_support)
  if(NOT ARG_SCREENS)
    detvik_offscreen_platform(platform 1920 1200)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
      TIMEOUT ${ARG_TIMEOUT}
      ENVIRONMENT "QT_QPA_PLATFORM=${platform};QT_LOGGING_RULES=detvik.comm.debug=false")
    return()
  endif()
  foreach(screen IN LISTS ARG_SCREENS)
    if(NOT screen MATCHES "^([0-9]+)x([0-9]+)@([0-9.]+)$")
      message(FATAL_ERROR "detvik_add_test(${name}): screen '${screen}' is not <width>x<height>@<scale>")
    endif()
    set(width ${CMAKE_MATCH_1})
    set(height ${CMAKE_MATCH_2})
    set(scale ${CMAKE_MATCH_3})
    detvik_offscreen_platform(platform ${width} ${height})
    set(entry "${name}_${width}x${height}_${scale}")
    add_test(NAME ${entry} COMMAND ${name})
    set_tests_properties(${entry} PROPERTIES
      TIMEOUT ${ARG_TIMEOUT}
      ENVIRONMENT "QT_QPA_PLATFORM=${platform};QT_SCALE_FACTOR=${scale};QT_LOGGING_RULES=detvik.comm.debug=false")
  endforeach()
endfunction()
