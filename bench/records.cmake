add_bench(records MODULES game_persistence)
