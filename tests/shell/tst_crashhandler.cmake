add_executable(kv_crashprobe ${CMAKE_CURRENT_SOURCE_DIR}/shell/crashprobe.cpp)
target_link_libraries(kv_crashprobe PRIVATE davenko_lib kv_options)
set_target_properties(kv_crashprobe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    BUILD_RPATH "${KV_OUTPUT_DIR}")
add_dependencies(${KV_TEST_TARGET} kv_crashprobe)
target_compile_definitions(${KV_TEST_TARGET} PRIVATE KV_CRASHPROBE="$<TARGET_FILE:kv_crashprobe>")
