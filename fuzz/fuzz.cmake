# Harnesses for every reader of outside or authored input. Each is built twice over:
# - with ESCAPE_FUZZ (clang): a libFuzzer program, run by `make fuzz` (scripts/fuzz.sh);
# - in the test build (any compiler): a replay program that ctest runs over the seed corpus and
#   every past finding in fuzz/regressions/<name>/, under the test build's sanitizers.
set(ESCAPE_FUZZ_HARNESSES
  "json_tree:platform_core,platform_motion"
  "records:game_persistence"
  "text_table:framework_serialization"
  "input_script:platform_ui"
  "feed:game_crosspromo"
  "image:platform_core"
  "sprite_sheet:platform_core"
  "sound:platform_media")

foreach(entry IN LISTS ESCAPE_FUZZ_HARNESSES)
  string(REGEX REPLACE "[:,]" ";" parts "${entry}")
  list(GET parts 0 name)
  list(SUBLIST parts 1 -1 mods)
  if(ESCAPE_FUZZ)
    set(target fuzz_${name})
    add_executable(${target} ${CMAKE_SOURCE_DIR}/fuzz/${name}.cpp)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  else()
    set(target fuzz_${name}_replay)
    add_executable(${target} ${CMAKE_SOURCE_DIR}/fuzz/${name}.cpp ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
  endif()
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/fuzz)
  target_compile_definitions(${target} PRIVATE ESCAPE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  link_modules(${target} ${mods})
  if(NOT ESCAPE_FUZZ AND ESCAPE_TESTS)
    set(inputs ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
    if(EXISTS ${CMAKE_SOURCE_DIR}/fuzz/regressions/${name})
      list(APPEND inputs ${CMAKE_SOURCE_DIR}/fuzz/regressions/${name})
    endif()
    add_test(NAME fuzz_replay_${name} COMMAND ${target} ${inputs})
    set_tests_properties(fuzz_replay_${name} PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy" TIMEOUT 300)
  endif()
endforeach()
