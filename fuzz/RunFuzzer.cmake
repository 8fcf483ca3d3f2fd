# One deterministic run of a fuzz target (see CMakeLists.txt): an emptied
# working directory takes what the fuzzer finds, the inputs are read only.
# Arguments: FUZZER, WORK, INPUTS and ENV (lists separated by "|"), RUNS, SEED.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
string(REPLACE "|" ";" inputs "${INPUTS}")
string(REPLACE "|" ";" env "${ENV}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${env}
          ${FUZZER} -seed=${SEED} -runs=${RUNS} -reload=0 -timeout=30 -rss_limit_mb=2048 -print_final_stats=1
          -artifact_prefix=${WORK}/ ${WORK} ${inputs}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(GLOB found ${WORK}/crash-* ${WORK}/leak-* ${WORK}/timeout-* ${WORK}/oom-*)
  message(FATAL_ERROR "${FUZZER} failed (${rc}). The failing input: ${found}\n"
                      "Add it to the regression corpus fuzz/corpus/<target>/ once the fault is mended.")
endif()
