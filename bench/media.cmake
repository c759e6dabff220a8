add_bench(media MODULES platform_media)
