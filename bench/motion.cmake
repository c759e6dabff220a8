add_bench(motion MODULES platform_motion)
