# The test plays another program of the display with a connection of its own.
find_package(X11 REQUIRED)
target_link_libraries(${KV_TEST_TARGET} PRIVATE X11::X11)
