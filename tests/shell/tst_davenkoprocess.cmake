# The program's guard and close ports are fixed, so these run alone.
add_dependencies(${KV_TEST_TARGET} davenko)
target_compile_definitions(${KV_TEST_TARGET} PRIVATE KV_DAVENKO="$<TARGET_FILE:davenko>")
set_tests_properties(${KV_TEST_TARGET} PROPERTIES RUN_SERIAL TRUE)
