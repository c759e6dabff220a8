add_executable(escape-artgen ${CMAKE_SOURCE_DIR}/tools/escape-artgen/main.cpp)
link_modules(escape-artgen platform_core)
target_link_libraries(escape-artgen PRIVATE PkgConfig::SDL2)
