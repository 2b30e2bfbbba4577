# cmake -DDETVIK_CLI=<detvik-cli> -DGROFF=<groff> -DMAN_DIR=<data/man> -P CheckManPageLayout.cmake
#
# The manual pages as man shows them on a terminal of 80 columns: no line wider
# (man keeps the lines of examples as they are, so a long one runs off the
# screen). And detvik-cli(1) per command: each command's entry names every option
# of its --help, and an option's description that lists the commands it is for in
# parentheses names each command whose --help has it.
cmake_minimum_required(VERSION 3.22)
set(problems "")

# man renders for an 80-column terminal with a line length of 78.
foreach(page detvik.1 detvik-cli.1)
  execute_process(COMMAND ${GROFF} -man -Tascii -rLL=78n -P-cbou ${MAN_DIR}/${page}
                  OUTPUT_VARIABLE rendered RESULT_VARIABLE status ERROR_VARIABLE ignored)
  if(NOT status EQUAL 0)
    list(APPEND problems "${page} cannot be rendered")
  endif()
  # Characters that a CMake list would take for its own, each replaced by one of the same width.
  string(REPLACE ";" "," rendered "${rendered}")
  string(REPLACE "\\" "/" rendered "${rendered}")
  string(REPLACE "[" "(" rendered "${rendered}")
  string(REPLACE "]" ")" rendered "${rendered}")
  string(REPLACE "\n" ";" lines "${rendered}")
  foreach(line IN LISTS lines)
    string(LENGTH "${line}" width)
    if(width GREATER 80)
      list(APPEND problems "${page} shows a line of ${width} columns: ${line}")
    endif()
  endforeach()
endforeach()

file(READ ${MAN_DIR}/detvik-cli.1 source)
string(REPLACE ";" "," source "${source}")
string(REPLACE "\\-" "-" source "${source}")
string(REPLACE "[" "(" source "${source}")
string(REPLACE "]" ")" source "${source}")

# The page's paragraphs (.TP entries) as a list, each on one line.
string(REPLACE "\n.TP\n" "\n;" paragraphs "${source}")

# The options of a command's --help: the names that begin its option lines.
function(help_options command out)
  execute_process(COMMAND ${DETVIK_CLI} ${command} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
  string(REPLACE ";" "," help "${help}")
  string(REPLACE "\n" ";" lines "${help}")
  set(result "")
  foreach(line IN LISTS lines)
    # "-o, --output": either name may stand in the page, written "-o|--output".
    if(line MATCHES "^  (-([a-z]), )?(--[a-z][a-z-]*)")
      if(NOT CMAKE_MATCH_3 STREQUAL "--help")
        if(CMAKE_MATCH_2)
          list(APPEND result "-${CMAKE_MATCH_2}|${CMAKE_MATCH_3}")
        else()
          list(APPEND result "${CMAKE_MATCH_3}")
        endif()
      endif()
    endif()
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${DETVIK_CLI} --help OUTPUT_VARIABLE overview)
string(REGEX MATCHALL "\n  [a-z]+ +[A-Z]" commandLines "${overview}")
foreach(line IN LISTS commandLines)
  string(REGEX MATCH "[a-z]+" command "${line}")
  help_options(${command} options)
  # The command's entry: the paragraph that starts with its name in bold.
  set(entry "")
  foreach(paragraph IN LISTS paragraphs)
    if(paragraph MATCHES "^\\\\fB${command}\\\\fR")
      string(REGEX MATCH "^[^\n]*" entry "${paragraph}")
    endif()
  endforeach()
  if(entry STREQUAL "")
    list(APPEND problems "detvik-cli(1) has no entry for ${command}")
    continue()
  endif()
  foreach(names IN LISTS options)
    string(REPLACE "|" ";" names "${names}")
    set(at -1)
    foreach(name IN LISTS names)
      string(FIND "${entry}" "\\fB${name}\\fR" found)
      if(found GREATER_EQUAL 0)
        set(at ${found})
      endif()
      set(option ${name}) # the long name, the last
    endforeach()
    if(at LESS 0)
      list(APPEND problems "detvik-cli(1)'s synopsis of ${command} lacks ${option}, which its --help has")
    endif()
    # The option's own description, when it names the commands it is for.
    foreach(paragraph IN LISTS paragraphs)
      if(paragraph MATCHES "^\\.B[IR]? \"?${option}[ \"\n]" OR paragraph MATCHES "^\\.BR -[a-z] \", \" ${option}[ \"\n]")
        # The brackets of a list of commands were made parentheses above.
        string(REGEX MATCHALL "\\((\\\\fB[a-z ]+\\\\fR(, )?)+\\)" lists "${paragraph}")
        if(lists)
          string(FIND "${paragraph}" "\\fB${command}" named)
          if(named LESS 0)
            list(APPEND problems "detvik-cli(1) describes ${option} without ${command}, whose --help has it")
          endif()
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " shown)
  message(FATAL_ERROR "The manual pages are not laid out as they must be:\n  ${shown}")
endif()
message(STATUS "The manual pages fit 80 columns and name every command's options")
