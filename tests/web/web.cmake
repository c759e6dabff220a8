# The browser build: built by web/build.sh (which installs emscripten and chromium when missing),
# then compared with this desktop build. Nothing here is skipped: a missing browser, node or
# build fails.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
add_executable(web_float_text ${CMAKE_SOURCE_DIR}/tests/web/float_text.cpp)
target_link_libraries(web_float_text PRIVATE platform_xml)

set(_web_env "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;CCACHE_BASEDIR=$ENV{CCACHE_BASEDIR};CCACHE_NOHASHDIR=$ENV{CCACHE_NOHASHDIR}")
add_test(NAME web_build COMMAND bash ${CMAKE_SOURCE_DIR}/web/build.sh 2 WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(web_build PROPERTIES FIXTURES_SETUP web_game TIMEOUT 3600 ENVIRONMENT "${_web_env}")

add_test(NAME web_saves_match_desktop
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/web/saves_match.py
          --desktop-records $<TARGET_FILE:escape-records> --desktop-floats $<TARGET_FILE:web_float_text>
          --web-tree ${CMAKE_SOURCE_DIR}/build/web-tree --fixtures ${CMAKE_SOURCE_DIR}/tests/web/fixtures
          --work ${CMAKE_CURRENT_BINARY_DIR}/web_saves)
set_tests_properties(web_saves_match_desktop PROPERTIES FIXTURES_REQUIRED web_game TIMEOUT 600)

foreach(view desktop phone refused)
  add_test(NAME web_browser_${view}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/web/browser_test.py --viewport ${view}
            --web ${CMAKE_SOURCE_DIR}/build/web --game $<TARGET_FILE:escape> --content ${CMAKE_SOURCE_DIR}/content
            --work ${CMAKE_CURRENT_BINARY_DIR}/web_browser_${view})
  set_tests_properties(web_browser_${view} PROPERTIES FIXTURES_REQUIRED web_game TIMEOUT 600 ENVIRONMENT "${_web_env}")
endforeach()
