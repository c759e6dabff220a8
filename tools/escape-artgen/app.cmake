add_executable(escape-artgen ${CMAKE_SOURCE_DIR}/tools/escape-artgen/main.cpp)
link_modules(escape-artgen platform_ui)
