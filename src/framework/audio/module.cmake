add_module(framework_audio DIR src/framework/audio DEPS framework_core framework_chrono platform_media)
