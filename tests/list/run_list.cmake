# Runs one korvex list command over a copy of the fixture drive whose files
# all carry one date and time, so that include entries read the same on
# every machine; checks its exit code, output and standard error.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../check_run.cmake)
get_filename_component(dir ${CASE} DIRECTORY)
get_filename_component(name ${CASE} NAME_WE)
set(drive ${WORK}/${name})
file(REMOVE_RECURSE ${drive})
file(COPY ${FIXTURE}/ DESTINATION ${drive})
file(GLOB_RECURSE files ${drive}/*)
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC touch -d "2024-03-05 14:07:00" ${files} COMMAND_ERROR_IS_FATAL ANY)

file(STRINGS ${dir}/${name}.args args)
list(TRANSFORM args REPLACE "@DRIVE@" "${drive}")
# NAME.to names a file the output goes to instead (/dev/full).
set(out "")
if(EXISTS ${dir}/${name}.to)
  file(STRINGS ${dir}/${name}.to to LIMIT_COUNT 1)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${KORVEX} list ${args}
    OUTPUT_FILE ${to} ERROR_VARIABLE err RESULT_VARIABLE rc)
else()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${KORVEX} list ${args}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
endif()
check_exit_and_output(${dir} ${name} "${rc}" "${out}" "${err}" ${WORK})
if(EXISTS ${dir}/${name}.err)
  check_golden(${dir}/${name}.err "${err}" "stderr" "")
endif()
