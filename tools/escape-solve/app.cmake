# escape-solve: plays a content folder from a fresh start to prove it can be finished.
add_executable(escape-solve ${CMAKE_SOURCE_DIR}/tools/escape-solve/main.cpp)
get_property(escape_solve_modules GLOBAL PROPERTY ESCAPE_MODULES)
link_modules(escape-solve ${escape_solve_modules})

if(ESCAPE_TESTS)
  # The demo can be finished from a fresh start (its route and an unwinnable copy are checked in
  # game_author_tests).
  add_test(NAME escape_solve_demo COMMAND escape-solve ${CMAKE_SOURCE_DIR}/content)
  set_tests_properties(escape_solve_demo PROPERTIES
    PASS_REGULAR_EXPRESSION "^ending \\(Scene85\\) reached: a route of [0-9]+ steps"
    FAIL_REGULAR_EXPRESSION "dead end:|never reached:"
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy" TIMEOUT 600)
endif()
