# detvik_add_test(<name> SOURCES <files...> LINK <targets...> [TIMEOUT <seconds>])
# Every test links the test-support library (scripted dialogs, virtual clock, test
# peers) and runs on the offscreen platform, so that no display is needed. Tests
# are built with assertions on in every build type.
function(detvik_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LINK" ${ARGN})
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
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=detvik.comm.debug=false")
endfunction()
