# Runs one fuzz target for SECONDS on a writable copy of its seed corpus (SEEDS),
# kept in WORK with whatever it finds, with its dictionary DICT when there is one.
# cmake -DFUZZER=... -DSEEDS=... -DWORK=... -DSECONDS=... -DMAX_LEN=... -DDICT=... -P RunFuzzer.cmake
set(dictionary)
if(EXISTS "${DICT}")
  set(dictionary "-dict=${DICT}")
endif()
file(MAKE_DIRECTORY "${WORK}/corpus" "${WORK}/artifacts")
file(COPY "${SEEDS}/" DESTINATION "${WORK}/corpus")
execute_process(
  COMMAND "${FUZZER}" "${WORK}/corpus"
    -max_total_time=${SECONDS} -max_len=${MAX_LEN} -timeout=60 -print_final_stats=1
    "-artifact_prefix=${WORK}/artifacts/" ${dictionary}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(GLOB found "${WORK}/artifacts/*")
  message(FATAL_ERROR "${FUZZER} failed (${status}); what it found: ${found}")
endif()
