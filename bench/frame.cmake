get_property(frame_modules GLOBAL PROPERTY ESCAPE_MODULES)
add_bench(frame MODULES ${frame_modules})
