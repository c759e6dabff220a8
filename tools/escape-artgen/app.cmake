# librsvg draws the art's SVG sources; only this tool links it, the game never does.
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0 cairo)
add_executable(escape-artgen ${CMAKE_SOURCE_DIR}/tools/escape-artgen/main.cpp ${CMAKE_SOURCE_DIR}/tools/escape-artgen/svg_raster.cpp
               ${CMAKE_SOURCE_DIR}/tools/escape-artgen/svg_style.cpp ${CMAKE_SOURCE_DIR}/tools/escape-artgen/art_hashes.cpp)
link_modules(escape-artgen platform_ui)
target_link_libraries(escape-artgen PRIVATE PkgConfig::RSVG)
