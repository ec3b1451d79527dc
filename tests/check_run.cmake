# What a case runner checks of one run against the case's files beside it:
# NAME.rc, the exit code (0 when there is none), and NAME.out, the whole
# standard output. Output that differs is left in ACTUAL_DIR/NAME.actual.
function(check_exit_and_output dir name rc out err actual_dir)
  set(expected_rc 0)
  if(EXISTS ${dir}/${name}.rc)
    file(STRINGS ${dir}/${name}.rc expected_rc LIMIT_COUNT 1)
  endif()
  if(NOT rc EQUAL expected_rc)
    message(FATAL_ERROR "exit code ${rc}, expected ${expected_rc}\nstdout:\n${out}\nstderr:\n${err}")
  endif()
  if(EXISTS ${dir}/${name}.out)
    file(READ ${dir}/${name}.out wanted)
    if(NOT out STREQUAL wanted)
      file(WRITE ${actual_dir}/${name}.actual "${out}")
      message(FATAL_ERROR "output differs from ${name}.out (actual output in ${actual_dir}/${name}.actual):\n${out}\nstderr:\n${err}")
    endif()
  endif()
endfunction()
