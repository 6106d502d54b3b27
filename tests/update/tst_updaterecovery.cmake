# The update program's guard (20296) and the program's ports (20088, 20089) are fixed: run alone.
target_sources(${KV_TEST_TARGET} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/kvupdatetestkit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kvupdatetestkit.h)
target_link_libraries(${KV_TEST_TARGET} PRIVATE kvupdate_lib)
set_tests_properties(${KV_TEST_TARGET} PROPERTIES RUN_SERIAL TRUE)
# The install the test ends dead at each step; beside the tests, never beside the programs.
add_executable(kvinstallstop ${CMAKE_CURRENT_LIST_DIR}/kvinstallstop.cpp)
target_link_libraries(kvinstallstop PRIVATE kvupdate_lib kv_options)
set_target_properties(kvinstallstop PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    BUILD_RPATH "${KV_OUTPUT_DIR}")
add_dependencies(${KV_TEST_TARGET} kvinstallstop kvupdate davenko)
target_compile_definitions(${KV_TEST_TARGET} PRIVATE KV_UPDATER="$<TARGET_FILE:kvupdate>"
    KV_DAVENKO="$<TARGET_FILE:davenko>" KV_INSTALL_STOP="$<TARGET_FILE:kvinstallstop>")
