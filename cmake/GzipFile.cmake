# cmake -DIN=file -DOUT=file.gz -P GzipFile.cmake: gzip -9, no name or time.
execute_process(COMMAND gzip -9n -c ${IN} OUTPUT_FILE ${OUT} RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${IN}")
endif()
