file(GLOB escape_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/apps/escape/*.cpp)
add_executable(escape ${escape_srcs})
get_property(escape_modules GLOBAL PROPERTY ESCAPE_MODULES)
link_modules(escape ${escape_modules})
# Runs from a build folder fall back to the source tree's demo content.
target_compile_definitions(escape PRIVATE ESCAPE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

if(ESCAPE_TESTS)
  # Starting anywhere: from the command line, and from a script's first line (whose tap finds the
  # cellar's altar only when play starts in the cellar). Both on a throw-away data folder.
  add_test(NAME escape_starts_in_a_room
           COMMAND escape --headless --room Scene4 --give Candle,Rope --frames 30)
  add_test(NAME escape_script_starts_in_a_room
           COMMAND escape --headless --script ${CMAKE_SOURCE_DIR}/tests/game/author/fixtures/start_in_cellar.script)
  set_tests_properties(escape_starts_in_a_room PROPERTIES
    PASS_REGULAR_EXPRESSION "escape: starting in Scene4 \\(data folder [^)]*escape-room-[^)]*\\)\nescape: ran 30 frames of scene Gameplay\n")
  set_tests_properties(escape_script_starts_in_a_room PROPERTIES
    PASS_REGULAR_EXPRESSION "escape: starting in Scene4 \\(data folder [^)]*escape-room-[^)]*\\)\nescape: ran [0-9]+ frames of scene Gameplay\n")
  set_tests_properties(escape_starts_in_a_room escape_script_starts_in_a_room PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
endif()

if(ESCAPE_TESTS AND NOT ESCAPE_WEB)
  # The download and mixer libraries (and the many libraries they bring) are loaded when first
  # needed, not with the game: a start that links them again pays for them every time.
  find_program(ESCAPE_READELF readelf)
  if(ESCAPE_READELF)
    add_test(NAME escape_start_links_neither_curl_nor_mixer
             COMMAND sh -c "${ESCAPE_READELF} -d \"$1\" | grep NEEDED | grep -Eq 'libcurl|SDL2_mixer' && exit 1; ${ESCAPE_READELF} -d \"$1\" | grep -q 'libSDL2-2.0'" sh $<TARGET_FILE:escape>)
  endif()
endif()
