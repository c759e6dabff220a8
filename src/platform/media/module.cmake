# Audio clips and sources, particle emitters and the weather package.
add_module(platform_media DIR src/platform/media DEPS platform_core platform_ui LIBS PkgConfig::SDL2)
