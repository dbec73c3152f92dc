# cmake -DSCDOC=scdoc -DIN=page.1.scd -DOUT=page.1 -P MakeManPage.cmake
# Makes the man page OUT from its scdoc source and OUT.gz beside it (gzip -9,
# no name or time stored, so the package is the same on every build).
execute_process(COMMAND ${SCDOC} INPUT_FILE ${IN} OUTPUT_FILE ${OUT}.tmp RESULT_VARIABLE _rc
    ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "scdoc failed on ${IN}: ${_err}")
endif()
file(RENAME ${OUT}.tmp ${OUT})
execute_process(COMMAND gzip -9n -c ${OUT} OUTPUT_FILE ${OUT}.gz RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${OUT}")
endif()
