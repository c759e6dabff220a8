file(GLOB escape_check_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/escape-check/*.cpp)
add_executable(escape-check ${escape_check_srcs})
get_property(escape_check_modules GLOBAL PROPERTY ESCAPE_MODULES)
link_modules(escape-check ${escape_check_modules})
