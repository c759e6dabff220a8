add_bench(ui MODULES platform_ui)
