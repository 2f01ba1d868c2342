# make run   - install what is missing, build the game alone (no tests, no benchmarks), play
# make test  - install what is missing, build, run every test (normal and sanitizer builds)
# make install - build, then install the game under PREFIX (default /usr/local)
# make board ARGS="--port N --write-code W --read-code R" - build and start the leaderboard service (codes of 16+ characters)
# make web   - the game as a static web page in build-web/site/ (WebAssembly)
# make serve-web [WEB_PORT=8080] - serve that page on 127.0.0.1 for a local try
# make test-web - build the page and play it in headless chromium
# make fuzz [FUZZ_SECONDS=600] [FUZZ_JOBS=N] - build the fuzz targets with clang and run each
# make kill-test [KILLS=1000] - the game killed at random moments of bot play, the store checked each time
# make test-cluster - the leaderboard's cluster in network namespaces (root): failover, partition, restart
# make format - apply .clang-format to every C++ file of the repository
# make soak  - a million frames of bot and random play, under the sanitizers and in the normal build
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 20
FUZZ_JOBS ?= 1
KILLS ?= 1000
KILL_JOBS ?= 4
ARGS ?=
PREFIX ?= /usr/local
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
# The browser build's libraries, built once from Debian's sources and kept here.
BRICKFALL_WEB_CACHE ?= $(HOME)/.cache/brickfall-web
export BRICKFALL_WEB_CACHE

.PHONY: deps configure configure-game build game run board install test test-fast test-asan bench clean web-deps web serve-web test-web \
  fuzz fuzz-build kill-test soak test-cluster format

deps:
	@bash tools/install-deps.sh

# The tests and the benchmarks need GoogleTest and Google Benchmark: every target but
# `game`/`run` configures with them, and fails at once when they are missing.
configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRICKFALL_TESTS=ON >/dev/null

# The game alone: a new build folder is configured without the tests; one that has
# them keeps them (only the game is built either way).
configure-game: deps
	@if [ -f $(BUILD)/CMakeCache.txt ]; then cmake -S . -B $(BUILD) >/dev/null; \
	else cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRICKFALL_TESTS=OFF >/dev/null; fi

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only what the game needs: its two executables and their assets.
game: configure-game
	@cmake --build $(BUILD) -j $(JOBS) --target brickfall

run: game
	./$(BUILD)/brickfall $(ARGS)

board: build
	./$(BUILD)/server/brickfall-board $(ARGS)

# sudo only when the prefix (or the nearest folder that exists on its way) is not writable.
install: build
	@target="$(DESTDIR)$(PREFIX)"; while [ ! -e "$$target" ]; do target=$$(dirname "$$target"); done; \
	sudo=""; [ -w "$$target" ] || sudo="sudo env DESTDIR=$(DESTDIR)"; \
	$$sudo cmake --install $(BUILD) --prefix "$(PREFIX)"

test-fast: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DBRICKFALL_SANITIZE=ON -DBRICKFALL_TESTS=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

test: test-fast test-asan

test-cluster: build
	@bash tools/install-deps.sh --cluster
	bash server/cluster/run-test.sh $(BUILD)

fuzz-build:
	@bash tools/install-deps.sh --fuzz
	@CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRICKFALL_FUZZ=ON -DBRICKFALL_TESTS=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target brickfall_fuzzers

fuzz: fuzz-build
	FUZZ_JOBS=$(FUZZ_JOBS) bash tools/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

kill-test: build
	@cmake --build $(BUILD) -j $(JOBS) --target game_tests
	KILL_JOBS=$(KILL_JOBS) bash tools/kill-test.sh $(BUILD) $(KILLS)

soak: build
	@bash tools/soak.sh $(BUILD) $(ASAN_BUILD)

bench: build
	./$(BUILD)/brickfall_bench $(ARGS)

web-deps:
	@bash tools/install-web-deps.sh
	@JOBS=$(JOBS) bash tools/build-web-deps.sh

# Optimised emscripten links run its JS tools with node, which needs Debian's modules.
# The site (only what is served, precompressed) goes to $(WEB_BUILD)/site; its install
# icons are drawn by the desktop game, so that is built too.
web: web-deps configure-game
	@NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_PREFIX_PATH=$(BRICKFALL_WEB_CACHE)/prefix -DCMAKE_FIND_ROOT_PATH=$(BRICKFALL_WEB_CACHE)/prefix >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS)
	@cmake --build $(BUILD) -j $(JOBS) --target brickfall_web_icons
	@node tools/web/make-site.mjs $(WEB_BUILD) $(BUILD)/web-icons $(WEB_BUILD)/site
	@echo "web: $(WEB_BUILD)/site/ (make serve-web to play it)"

serve-web: web
	@echo "open http://127.0.0.1:$(WEB_PORT)/"
	node tools/web/serve.mjs $(WEB_BUILD)/site $(WEB_PORT)

# The desktop build brings the leaderboard service the page's board is fetched from.
test-web: web build
	node tools/web/test-web.mjs $(WEB_BUILD) $(BUILD)/server/brickfall-board $(BUILD)/web-icons $(BUILD)/brickfall

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD) $(FUZZ_BUILD)

format:
	@bash tools/install-deps.sh --format
	git ls-files -z '*.h' '*.cpp' | xargs -0 clang-format-14 -i
