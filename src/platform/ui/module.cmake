add_module(platform_ui DIR src/platform/ui DEPS platform_core LIBS PkgConfig::SDL2)
# The game shell falls back to the source tree's demo content when none is found beside it.
target_compile_definitions(platform_ui PRIVATE ESCAPE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
