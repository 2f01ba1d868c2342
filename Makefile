# make run   - install what is missing, build, play
# make test  - install what is missing, build, run every test (normal and sanitizer builds)
# make install - build, then install the game under PREFIX (default /usr/local)
# make board ARGS="--port N --write-code W --read-code R" - build and start the leaderboard service
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
ARGS ?=
PREFIX ?= /usr/local

.PHONY: deps build run board install test test-fast test-asan bench clean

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

bench: build
	./$(BUILD)/brickfall_bench $(ARGS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
