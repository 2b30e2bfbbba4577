# detvik_add_test(<name> SOURCES <files...> [GUI] [TIMEOUT <seconds>])
# Core tests link the core library only; GUI tests link the widget library and
# run on the offscreen platform so that no display is needed.
function(detvik_add_test name)
  cmake_parse_arguments(ARG "GUI" "TIMEOUT" "SOURCES" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    DETVIK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    DETVIK_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
    DETVIK_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE detvik_gui Qt6::Test)
  else()
    target_link_libraries(${name} PRIVATE detvik_core Qt6::Test)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=detvik.comm.debug=false")
endfunction()
