file(GLOB escape_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/apps/escape/*.cpp)
add_executable(escape ${escape_srcs})
get_property(escape_modules GLOBAL PROPERTY ESCAPE_MODULES)
link_modules(escape ${escape_modules})
# Runs from a build folder fall back to the source tree's demo content.
target_compile_definitions(escape PRIVATE ESCAPE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
