add_module(game_journal_hints DIR src/game/journal/hints
  DEPS game_localisation game_persistence platform_ui platform_motion platform_core)
