# The benchmark at a tiny scale: two years of a factory a thousandth the size, filled, checked and
# timed. Fails when any step fails; the figures themselves are not judged.
set(db kvbench_tiny)
foreach(step "fill;--years;2;--scale;0.002;--database;${db}" "run;--runs;1;--database;${db}")
    execute_process(COMMAND ${KVBENCH} ${step} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    message("${out}")
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "kvbench ${step} failed (${rc}):\n${err}")
    endif()
endforeach()
if(NOT out MATCHES "orders in state 4: last page")
    message(FATAL_ERROR "kvbench run printed no deep page:\n${out}")
endif()
