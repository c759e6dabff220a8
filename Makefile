# One command each, from a fresh machine: dependencies, configure, build, run.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
ifdef CI
CMAKE_FLAGS += -DESCAPE_WERROR=ON
endif

BUILD_PLAY := build/release
BUILD_TEST := build/test

.PHONY: all deps play test bench fuzz art scenes tools killtest clean web serve-web

all: play-build

deps:
	@bash scripts/install-deps.sh

$(BUILD_PLAY)/CMakeCache.txt: | deps
	@cmake -S . -B $(BUILD_PLAY) -DCMAKE_BUILD_TYPE=Release -DESCAPE_TESTS=OFF -DESCAPE_BENCH=ON $(CMAKE_FLAGS) >/dev/null

$(BUILD_TEST)/CMakeCache.txt: | deps
	@cmake -S . -B $(BUILD_TEST) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DESCAPE_SANITIZE=ON -DESCAPE_TESTS=ON $(CMAKE_FLAGS) >/dev/null

play-build: deps $(BUILD_PLAY)/CMakeCache.txt
	@cmake --build $(BUILD_PLAY) -j $(JOBS) --target escape

play: play-build
	@bash scripts/play.sh $(BUILD_PLAY)/escape $(ARGS)

test: deps $(BUILD_TEST)/CMakeCache.txt
	@cmake --build $(BUILD_TEST) -j $(JOBS)
	@cd $(BUILD_TEST) && ctest --output-on-failure -j $(JOBS)

bench: deps $(BUILD_PLAY)/CMakeCache.txt
	@cmake --build $(BUILD_PLAY) -j $(JOBS)
	@for b in $(BUILD_PLAY)/bench/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

# Runs every fuzzing harness of fuzz/ side by side for FUZZ_SECONDS each (clang, libFuzzer).
FUZZ_SECONDS ?= 60
fuzz: deps
	@bash scripts/fuzz.sh $(FUZZ_SECONDS)

# The game and the author's programs, for the author's guide of the README.
tools: deps $(BUILD_PLAY)/CMakeCache.txt
	@cmake --build $(BUILD_PLAY) -j $(JOBS) --target escape escape-check escape-scenebuild escape-artgen escape-solve

# Redraws the demo's placeholder art from content/art/manifest.json, and its sounds and music
# from content/art/sounds.json (FluidSynth and oggenc, see scripts/install-deps.sh).
art: deps $(BUILD_PLAY)/CMakeCache.txt
	@cmake --build $(BUILD_PLAY) -j $(JOBS) --target escape-artgen escape-soundgen
	@$(BUILD_PLAY)/escape-artgen content/art/manifest.json content/Resources
	@$(BUILD_PLAY)/escape-soundgen content/art/sounds.json content/Resources

# Rebuilds the fixed scene files content/Resources/XmlData/*.xml from content/Layouts/*.json.
scenes: deps $(BUILD_PLAY)/CMakeCache.txt
	@cmake --build $(BUILD_PLAY) -j $(JOBS) --target escape-scenebuild
	@for l in content/Layouts/*.json; do $(BUILD_PLAY)/escape-scenebuild $$l --content content || exit 1; done

# The long kill test of the saves: every write-related call of its route in turn, plus KILL_RANDOM
# kills at random moments, KILL_JOBS at a time, on the release game.
KILL_JOBS ?= 6
KILL_RANDOM ?= 1000
killtest: deps $(BUILD_PLAY)/CMakeCache.txt
	@cmake --build $(BUILD_PLAY) -j $(JOBS) --target escape escape-records
	@python3 tests/e2e/kill/save_kill_test.py --game $(BUILD_PLAY)/escape --records $(BUILD_PLAY)/escape-records \
	  --content content --route tests/e2e/kill/route.script --finish content/playthrough_2.script \
	  --random $(KILL_RANDOM) --jobs $(KILL_JOBS) \
	  --work build/killtest

# The game for the browser in build/web/: emscripten and the libraries' Debian sources are
# installed and built on first use (the libraries once, into build/web-libs/).
web:
	@bash web/build.sh $(JOBS)

# Serves build/web/ on this machine only; open the address it prints.
WEB_PORT ?= 8080
serve-web: web
	@python3 web/serve.py build/web $(WEB_PORT)

clean:
	rm -rf build
