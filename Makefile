# Two commands on a fresh Debian 12 machine:
#   make play   install what is missing, build in release mode, make the test data set, run the game
#   make test   install what is missing, build with sanitizers, run every test through CTest
# Both build with clang; `make play CXX_TOOL=g++ C_TOOL=gcc` (or test) builds with GCC.

# Every package the README lists (the fonts too: the test data set's message
# fonts are rendered from them).
PACKAGES := cmake ninja-build pkg-config clang libclang-rt-14-dev \
            libsdl2-dev libstb-dev libvorbis-dev libfreetype-dev libfontconfig-dev \
            fonts-dejavu-core fonts-droid-fallback \
            zlib1g-dev libspng-dev libdeflate-dev libgtest-dev libpixman-1-dev clang-format

JOBS      ?= $(shell nproc)
CXX_TOOL  ?= clang++
C_TOOL    ?= clang
ifeq ($(CXX_TOOL),g++)
PACKAGES  += g++
endif
DATA_DIR  ?= $(CURDIR)/build/data
FUZZ_SECONDS ?= 60
SOAK_SECONDS ?= 60
MINUTES   ?= 30

.PHONY: play test deps release sanitize tsan data bench build-gcc soak format format-check clean

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  if [ "$$(id -u)" = 0 ]; then SUDO=""; else SUDO="sudo"; fi; \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $$missing; \
	fi

release: deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_CXX_COMPILER=$(CXX_TOOL) -DCMAKE_C_COMPILER=$(C_TOOL) -DGAME_TESTS=OFF
	cmake --build build/release -j $(JOBS)

# The data set is made again whenever the generator changed; the player's
# settings in Data/cnf2.dat are kept.
data: release
	@if [ ! -f "$(DATA_DIR)/.made" ] || [ build/release/tools/gendata/gendata -nt "$(DATA_DIR)/.made" ]; then \
	  build/release/tools/gendata/gendata "$(DATA_DIR)" --keep-settings && touch "$(DATA_DIR)/.made"; \
	fi

# `make play STAGE=3,0` enters stage 3, area 0 straight away (a developer
# viewer of the stage runtime, played with the game's keys).
# `make play SAVES=finished` starts as a player who has finished the game once
# (the extras and records open) when the data folder holds no save yet; a
# player's own saves are never replaced.
play: data
ifeq ($(SAVES),finished)
	build/release/tools/gendata/gendata "$(DATA_DIR)" --saves-only
endif
ifeq ($(STAGE),)
	cd "$(DATA_DIR)" && $(CURDIR)/build/release/game
else
	cd "$(DATA_DIR)" && GAME_DEV_STAGE=$(STAGE) $(CURDIR)/build/release/tools/stage_viewer/stage_viewer
endif

sanitize: deps
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=$(CXX_TOOL) -DCMAKE_C_COMPILER=$(C_TOOL) \
	  -DGAME_SANITIZE=ON -DGAME_WERROR=ON -DGAME_FUZZ=ON -DGAME_BENCH=OFF -DGAME_FUZZ_SECONDS=$(FUZZ_SECONDS) \
	  -DGAME_SOAK_SECONDS=$(SOAK_SECONDS)
	cmake --build build/test -j $(JOBS)

test: sanitize
	cd build/test && ctest --output-on-failure -j $(JOBS)

# ThreadSanitizer over the tests of the threads: loading on the decoding pool
# and in the background, the file layer's worker threads, and the drawing
# threads, and about two minutes of the soak's player's path, which loads the
# pause menu's and the gallery's pictures in the background while the drawing
# threads draw (a build of its own, clang only; slow: the pool test of every
# load takes over ten minutes there; not part of `make test`). A report from
# inside a system library that the game does not own may be suppressed in
# tests/tsan_suppressions.txt, with its reason (none is needed now).
TSAN_TESTS := async_image_load_test image_prefetch_test archive_test render_threads_test handles_test game_soak
TSAN_SOAK_SECONDS ?= 120
tsan: deps
	cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DGAME_TSAN=ON -DGAME_WERROR=ON -DGAME_BENCH=OFF \
	  -DGAME_SOAK_SECONDS=$(TSAN_SOAK_SECONDS)
	cmake --build build/tsan -j $(JOBS) --target $(TSAN_TESTS) gendata
	cd build/tsan && \
	  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan_suppressions.txt" \
	  ctest --output-on-failure -j $(JOBS) \
	  -R '^((AsyncImageLoad|ImagePrefetch|Archive[A-Za-z]*|LzTest|RenderThreads|Handles)\..*|soak\.players_path)$$'

# The whole tree with GCC (game, tools, tests, benchmarks; the fuzz targets
# need clang) in release mode, warnings as errors: proves it still compiles and
# links there without a warning. CI runs its `unit` tests (`cd build/gcc &&
# ctest -L unit`), so that the two compilers cannot draw or compute
# differently unseen.
build-gcc: PACKAGES += g++
build-gcc: deps
	cmake -S . -B build/gcc -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc \
	  -DGAME_WERROR=ON
	cmake --build build/gcc -j $(JOBS)

bench: release
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b; done

# `make soak MINUTES=30` plays every stage under random input for that long
# (release build, on the data set of `make play`), pass by pass by turns with
# every picture loaded at once and on the player's path (pictures loaded in
# the background, many trips through the pause menu and the gallery); then one
# pass of the player's path on a damaged copy of the data set. It prints the
# memory after every pass and fails when the heap at the title after the last
# pass exceeds that after the first by more than the soak's bound.
# SEED=n replays a run.
soak: data
	cmake -S . -B build/soak -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_CXX_COMPILER=$(CXX_TOOL) -DCMAKE_C_COMPILER=$(C_TOOL) -DGAME_TESTS=ON -DGAME_BENCH=OFF
	cmake --build build/soak -j $(JOBS) --target game_soak
	build/soak/tests/soak/game_soak --alternate --minutes $(MINUTES) --data "$(DATA_DIR)" $(if $(SEED),--seed $(SEED))
	build/soak/tests/soak/game_soak --players-path --damaged --passes 1 --data "$(DATA_DIR)" $(if $(SEED),--seed $(SEED))

# The code style of .clang-format: `make format` applies it to every C++ file
# under src, tests, tools and bench; `make format-check` (CI) fails on any file
# it would change.
FORMAT_FILES = git ls-files -z 'src/*.cpp' 'src/*.h' 'src/*.inc' 'tests/*.cpp' 'tests/*.h' \
                 'tools/*.cpp' 'tools/*.h' 'bench/*.cpp' 'bench/*.h'
format: deps
	$(FORMAT_FILES) | xargs -0 clang-format -i
format-check: deps
	$(FORMAT_FILES) | xargs -0 clang-format --dry-run --Werror

clean:
	rm -rf build
