# Audio clips and sources, particle emitters and the weather package.
add_module(platform_media DIR src/platform/media DEPS platform_core platform_ui LIBS PkgConfig::SDL2 sdl2_mixer_headers ${CMAKE_DL_LIBS})

# The backend's test reads the device's format and decodes clips with the mixer itself.
function(_platform_media_link_test_mixer)
  if(TARGET platform_media_tests AND TARGET PkgConfig::SDL2_MIXER)
    target_link_libraries(platform_media_tests PRIVATE PkgConfig::SDL2_MIXER)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _platform_media_link_test_mixer)
