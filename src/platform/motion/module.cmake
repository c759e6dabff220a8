# Tweening and animation controllers: eased property motion and content-driven animators.
# platform_ui serves the fades and the animator tracks on images, texts and canvas groups.
add_module(platform_motion DIR src/platform/motion DEPS platform_core platform_ui)
