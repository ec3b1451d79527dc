# korvex --headless with a script it cannot read, a directory or no file at
# all: a usage error (exit 2) that names it, and no session run.
cmake_minimum_required(VERSION 3.25)
file(MAKE_DIRECTORY ${WORK})
foreach(script ${WORK} ${WORK}/missing.kvs)
  execute_process(COMMAND ${KORVEX} --headless --script ${script} --drive C=${WORK} --home ${WORK}/home
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  string(FIND "${err}" "korvex: cannot read the script \"${script}\"" at)
  if(NOT rc EQUAL 2 OR at EQUAL -1 OR NOT out STREQUAL "")
    message(FATAL_ERROR "--script ${script}: exit ${rc}, output \"${out}\", stderr \"${err}\"")
  endif()
endforeach()
