# What a case runner checks of one run against the case's files beside it:
# NAME.rc, the exit code (0 when there is none), and NAME.out, the whole
# standard output. Output that differs is left in ACTUAL_DIR/NAME.actual.
# With KORVEX_UPDATE_GOLDEN set in the environment (scripts/update-golden),
# what differs from a case's file is written over it instead, and the diff
# is there to review.

# Fails unless file holds exactly actual; what names it in the message, and
# after it comes more.
function(check_golden file actual what more)
  file(READ ${file} wanted)
  if(actual STREQUAL wanted)
    return()
  endif()
  get_filename_component(name ${file} NAME)
  if(DEFINED ENV{KORVEX_UPDATE_GOLDEN})
    file(WRITE ${file} "${actual}")
    message(STATUS "rewrote ${name}")
  else()
    message(FATAL_ERROR "${what} differs from ${name}:\n${actual}${more}")
  endif()
endfunction()

function(check_exit_and_output dir name rc out err actual_dir)
  set(expected_rc 0)
  if(EXISTS ${dir}/${name}.rc)
    file(STRINGS ${dir}/${name}.rc expected_rc LIMIT_COUNT 1)
  endif()
  if(NOT rc EQUAL expected_rc)
    message(FATAL_ERROR "exit code ${rc}, expected ${expected_rc}\nstdout:\n${out}\nstderr:\n${err}")
  endif()
  if(EXISTS ${dir}/${name}.out)
    file(WRITE ${actual_dir}/${name}.actual "${out}")
    check_golden(${dir}/${name}.out "${out}" "output (actual output in ${actual_dir}/${name}.actual)"
                 "\nstderr:\n${err}")
    file(REMOVE ${actual_dir}/${name}.actual)
  endif()
endfunction()
