# The targets of src/: one folder, one target. Each target names the project
# targets it uses; the layout check (tests/layout) holds the sources to that list.

# detvik_add_library(<name> SOURCES <files...> LINK <targets...>)
function(detvik_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LINK})
  _detvik_record_folder(${name} "${ARG_LINK}")
endfunction()

# detvik_add_program(<name> SOURCES <files...> LINK <targets...>)
function(detvik_add_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINK})
  _detvik_record_folder(${name} "${ARG_LINK}")
endfunction()

# Remembers "<folder>=<folders it may include from>" for the layout check.
function(_detvik_record_folder name links)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(used "")
  foreach(link IN LISTS links)
    if(link MATCHES "^detvik_(.*)$")
      list(APPEND used ${CMAKE_MATCH_1})
    endif()
  endforeach()
  list(JOIN used "," used)
  set_property(GLOBAL APPEND PROPERTY DETVIK_FOLDER_USES "${folder}=${used}")
  set_property(GLOBAL APPEND PROPERTY DETVIK_FOLDER_TARGETS "${folder}=${name}")
endfunction()
