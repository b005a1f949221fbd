# The key press to start benchmark starts the small X client of the window-modes tests.
target_compile_definitions(window_modes_bench PRIVATE WINDOW_MODES_TESTAPP="$<TARGET_FILE:window_modes_testapp>")
add_dependencies(window_modes_bench window_modes_testapp)
