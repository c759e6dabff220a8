get_property(startup_modules GLOBAL PROPERTY ESCAPE_MODULES)
add_bench(startup MODULES ${startup_modules})
