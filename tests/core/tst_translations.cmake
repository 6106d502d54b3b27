get_target_property(_lupdate Qt5::lupdate IMPORTED_LOCATION)
target_compile_definitions(${KV_TEST_TARGET} PRIVATE KV_LUPDATE="${_lupdate}")
