add_module(platform_ui DIR src/platform/ui DEPS platform_core LIBS PkgConfig::SDL2)
