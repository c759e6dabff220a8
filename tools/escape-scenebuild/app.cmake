# escape-scenebuild: builds a fixed scene file from an authored scene layout. Linked with every
# module, so a layout may use any registered component type.
add_executable(escape-scenebuild ${CMAKE_SOURCE_DIR}/tools/escape-scenebuild/main.cpp)
get_property(escape_scenebuild_modules GLOBAL PROPERTY ESCAPE_MODULES)
link_modules(escape-scenebuild ${escape_scenebuild_modules})

if(ESCAPE_TESTS)
  # The program itself refuses a bad layout with one line naming the place (matched on the
  # output, so a crash cannot pass for a refusal). A bad layout writes nothing into the fixture.
  set(scenebuild_fixture ${CMAKE_SOURCE_DIR}/tests/game/scene/builder/fixtures)
  add_test(NAME scenebuild_refuses_bad_layout
           COMMAND escape-scenebuild ${scenebuild_fixture}/Layouts/unknown_field.json --content ${scenebuild_fixture}
                   --data-dir ${CMAKE_BINARY_DIR}/scenebuild-data)
  set_tests_properties(scenebuild_refuses_bad_layout PROPERTIES
    PASS_REGULAR_EXPRESSION "^escape-scenebuild: [^\n]*unknown_field.json:8: Builder/Items/Bell set.SoundComposite: unknown field '_volume' of SoundComposite\n$"
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
endif()
