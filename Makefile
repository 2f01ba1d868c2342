# make run   - install what is missing, build, play
# make test  - install what is missing, build, run every test (normal and sanitizer builds)
# make install - build, then install the game under PREFIX (default /usr/local)
# make board ARGS="--port N --write-code W --read-code R" - build and start the leaderboard service
# make fuzz [FUZZ_SECONDS=600] [FUZZ_JOBS=N] - build the fuzz targets with clang and run each
# make kill-test [KILLS=1000] - the game killed at random moments of bot play, the store checked each time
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

.PHONY: deps build run board install test test-fast test-asan bench clean fuzz fuzz-build kill-test soak

deps:
	@bash tools/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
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
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DBRICKFALL_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

test: test-fast test-asan

fuzz-build:
	@bash tools/install-deps.sh --fuzz
	@CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRICKFALL_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target brickfall_fuzzers

fuzz: fuzz-build
	FUZZ_JOBS=$(FUZZ_JOBS) bash tools/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

kill-test: build
	@cmake --build $(BUILD) -j $(JOBS) --target brickfall_tests
	KILL_JOBS=$(KILL_JOBS) bash tools/kill-test.sh $(BUILD) $(KILLS)

soak: build
	@bash tools/soak.sh $(BUILD) $(ASAN_BUILD)

bench: build
	./$(BUILD)/brickfall_bench $(ARGS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
