# The update program's guard (20296) and the program's ports (20088, 20089) are fixed: run alone.
target_sources(${KV_TEST_TARGET} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/kvupdatetestkit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kvupdatetestkit.h)
target_link_libraries(${KV_TEST_TARGET} PRIVATE kvupdate_lib)
set_tests_properties(${KV_TEST_TARGET} PROPERTIES RUN_SERIAL TRUE)
add_dependencies(${KV_TEST_TARGET} davenko)
target_compile_definitions(${KV_TEST_TARGET} PRIVATE KV_DAVENKO="$<TARGET_FILE:davenko>")
