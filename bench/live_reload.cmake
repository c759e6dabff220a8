get_property(live_reload_modules GLOBAL PROPERTY ESCAPE_MODULES)
add_bench(live_reload MODULES ${live_reload_modules})
# The reload runs the scene builder beside the program, as the game does.
target_compile_definitions(bench_live_reload PRIVATE ESCAPE_TOOLS_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(bench_live_reload escape-scenebuild)
