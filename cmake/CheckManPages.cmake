# cmake -DDETVIK=<detvik> -DDETVIK_CLI=<detvik-cli> -DMAN_DIR=<data/man>
#       -DSETTINGS_HEADER=<src/startup/DetvikSettings.h> -P CheckManPages.cmake
#
# The manual pages are written by hand; this keeps them true to the programs'
# --help: every option, switch, command and exit status that --help names is in
# the page, and the page names no option --help does not know; detvik(1)'s
# synopsis names every option, and its page every key of Detvik.ini.
cmake_minimum_required(VERSION 3.22)
set(problems "")

# The option words of a text: "--name" and "-name" (a single dash and a letter).
function(option_words text out)
  # Brackets would group list elements; they only ever surround options here.
  string(REGEX REPLACE "[],|()[]" " " text "${text}")
  string(REGEX MATCHALL "(^|[ \n])--?[a-z][a-z-]*" words "${text}")
  set(result "")
  foreach(word IN LISTS words)
    string(STRIP "${word}" word)
    list(APPEND result "${word}")
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# A page as plain text: troff escapes and font changes removed.
function(page_text page out)
  file(READ ${page} text)
  string(REGEX REPLACE "\\\\f[BIRP]" "" text "${text}")
  string(REPLACE "\\-" "-" text "${text}")
  string(REGEX REPLACE "\n\\.[A-Z]+ ?" "\n" text "${text}")
  string(REPLACE "\"" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(compare name help page)
  option_words("${help}" known)
  option_words("${page}" documented)
  foreach(word IN LISTS known)
    if(NOT word IN_LIST documented)
      list(APPEND problems "${name}(1) does not describe ${word}, which --help names")
    endif()
  endforeach()
  foreach(word IN LISTS documented)
    if(NOT word IN_LIST known)
      list(APPEND problems "${name}(1) describes ${word}, which --help does not know")
    endif()
  endforeach()
  set(problems "${problems}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${DETVIK} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  list(APPEND problems "detvik --help failed")
endif()
page_text(${MAN_DIR}/detvik.1 page)
compare(detvik "${help}" "${page}")

# The synopsis lines of detvik(1): every option --help knows.
string(FIND "${page}" "\nSYNOPSIS\n" synopsisStart)
string(FIND "${page}" "\nDESCRIPTION\n" synopsisEnd)
if(synopsisStart LESS 0 OR synopsisEnd LESS synopsisStart)
  list(APPEND problems "detvik(1) has no SYNOPSIS before its DESCRIPTION")
else()
  math(EXPR synopsisLength "${synopsisEnd} - ${synopsisStart}")
  string(SUBSTRING "${page}" ${synopsisStart} ${synopsisLength} synopsis)
  option_words("${help}" known)
  option_words("${synopsis}" named)
  foreach(word IN LISTS known)
    if(NOT word IN_LIST named)
      list(APPEND problems "detvik(1)'s synopsis does not name ${word}, which --help names")
    endif()
  endforeach()
endif()

# Every key of Detvik.ini, as the program spells it.
file(STRINGS ${SETTINGS_HEADER} declarations REGEX "static constexpr char [A-Za-z]+\\[\\] = \"[A-Za-z]+\";")
foreach(declaration IN LISTS declarations)
  string(REGEX REPLACE ".*\"([A-Za-z]+)\";.*" "\\1" key "${declaration}")
  if(NOT page MATCHES "[^A-Za-z]${key}[^A-Za-z]")
    list(APPEND problems "detvik(1) does not name the Detvik.ini key ${key}")
  endif()
endforeach()

execute_process(COMMAND ${DETVIK_CLI} --help OUTPUT_VARIABLE overview RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  list(APPEND problems "detvik-cli --help failed")
endif()
page_text(${MAN_DIR}/detvik-cli.1 page)
set(help "${overview}")
string(REGEX MATCHALL "\n  [a-z]+ +[A-Z]" lines "${overview}")
foreach(line IN LISTS lines)
  string(REGEX MATCH "[a-z]+" command "${line}")
  execute_process(COMMAND ${DETVIK_CLI} ${command} --help OUTPUT_VARIABLE commandHelp)
  string(APPEND help "\n${commandHelp}")
  if(NOT page MATCHES "\n${command} ")
    list(APPEND problems "detvik-cli(1) has no entry for the command ${command}")
  endif()
endforeach()
compare(detvik-cli "${help}" "${page}")

# Exit statuses: the overview's list and the page's.
string(REGEX MATCHALL "\n  [0-9]+ " statuses "${overview}")
foreach(status IN LISTS statuses)
  string(STRIP "${status}" status)
  if(NOT page MATCHES "\n${status}\n")
    list(APPEND problems "detvik-cli(1) does not list exit status ${status}")
  endif()
endforeach()

if(problems)
  list(JOIN problems "\n  " shown)
  message(FATAL_ERROR "The manual pages do not match --help:\n  ${shown}")
endif()
message(STATUS "The manual pages match --help")
