# The browser build: libraries from web/build-libs.sh (ESCAPE_WEB_PREFIX), emscripten's own
# browser glue, and no downloads library (the web form of platform_net needs none).
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "ESCAPE_WEB needs emscripten's toolchain (emcmake cmake ...)")
endif()
if(NOT ESCAPE_WEB_PREFIX OR NOT EXISTS ${ESCAPE_WEB_PREFIX}/lib/libSDL2.a)
  message(FATAL_ERROR "ESCAPE_WEB_PREFIX must name the folder web/build-libs.sh filled (no libSDL2.a in '${ESCAPE_WEB_PREFIX}')")
endif()
set(P ${ESCAPE_WEB_PREFIX})

# The same names the desktop's packages give, so the modules declare their libraries once.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE ${P}/include/SDL2 ${P}/include)
target_link_libraries(PkgConfig::SDL2 INTERFACE ${P}/lib/libSDL2_ttf.a ${P}/lib/libfreetype.a
                      ${P}/lib/libSDL2_image.a ${P}/lib/libSDL2_mixer.a ${P}/lib/libSDL2.a)
# The browser links the mixer with SDL (the desktop loads it when it opens a sound device).
add_library(sdl2_mixer_headers INTERFACE)
add_library(pugixml::pugixml INTERFACE IMPORTED)
target_include_directories(pugixml::pugixml INTERFACE ${P}/include)
target_link_libraries(pugixml::pugixml INTERFACE ${P}/lib/libpugixml.a)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${P}/include/json)
add_library(CURL::libcurl INTERFACE IMPORTED)
# No threads in the browser build: a worker would need shared memory, which pages must opt into.
add_library(Threads::Threads INTERFACE IMPORTED)
set(Threads_FOUND TRUE)
set(CMAKE_THREAD_LIBS_INIT "")

# What emscripten's library lacks of C++20: <coroutine> and the floating-point forms of
# to_chars/from_chars (the save files' numbers must come out byte for byte as on the desktop).
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/compat)
add_compile_options(-include ${CMAKE_SOURCE_DIR}/web/compat/charconv_float.h -fexceptions
                    -Wno-deprecated-experimental-coroutine)

set(CMAKE_EXECUTABLE_SUFFIX ".js")
# web/platform.js: the page side of the platform's seams, for every program.
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
                 --js-library ${CMAKE_SOURCE_DIR}/web/platform.js)

# Once every program is declared: the game gets the page's glue (canvas, IndexedDB saves read back
# before main), the programs that tests run under node read and write the machine's files.
function(_escape_web_programs)
  target_link_options(escape PRIVATE
    -sFORCE_FILESYSTEM=1 -lidbfs.js -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
    "-sEXPORTED_RUNTIME_METHODS=[FS,IDBFS]" -sEXIT_RUNTIME=0
    --pre-js ${CMAKE_SOURCE_DIR}/web/storage.js)
  set_property(TARGET escape APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/storage.js ${CMAKE_SOURCE_DIR}/web/platform.js)
  foreach(t escape-records web_float_text)
    if(TARGET ${t})
      target_link_options(${t} PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _escape_web_programs)
