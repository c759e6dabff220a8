add_bench(core MODULES platform_core)
