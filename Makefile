# Vessantor: set-up, build, tests and the main job.
#   make demo   installs what is needed, builds, renders the bundled examples
#   make test   installs what is needed, builds, runs the tests (plain, with ASan
#               and UBSan, a short run of every fuzz target, the threaded
#               modules under ThreadSanitizer)
#   make fuzz   runs every fuzz target for FUZZ_SECONDS on all cores
#   make install [PREFIX=/usr/local] [DESTDIR=...]   installs the programs, manual
#               pages, desktop entry, icons, completion, README and examples
#   make uninstall [PREFIX=...] [DESTDIR=...]        removes them again
#   make package  builds the Debian package build/vessantor_VERSION_ARCH.deb

PACKAGES := build-essential cmake pkg-config libgtest-dev libgmock-dev \
            libbenchmark-dev libpng-dev libsdl2-dev libx11-dev zlib1g-dev console-data \
            imagemagick python3-pil ffmpeg xvfb xauth xdotool x11-utils openbox \
            clang-14 libclang-rt-14-dev libncurses-dev libchafa-dev tmux \
            libcli11-dev scdoc man-db desktop-file-utils dpkg-dev slurm-wlm munge \
            libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
JOBS     ?= $(shell nproc)
BUILD    ?= build
ASAN     ?= build-asan
TSAN     ?= build-tsan
FUZZ     ?= build-fuzz
SUDO     := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
PREFIX   ?= /usr/local
DESTDIR  ?=

# make fuzz: every target (or those of FUZZ_TARGETS) for FUZZ_SECONDS each,
# on FUZZ_JOBS processes.
FUZZ_SECONDS ?= 60
FUZZ_JOBS    ?= $(shell nproc)
FUZZ_TARGETS ?=

.PHONY: deps build build-asan build-tsan build-fuzz test test-plain test-asan test-tsan test-fuzz \
        fuzz fuzz-report demo pictures bench bench-peers bench-poster bench-video install uninstall package clean

# Installs only what is missing, so a second run costs one dpkg query.
deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "installing:" $$missing; \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -qq && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	fi

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

build-asan:
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESSANTOR_SANITIZE=ON >/dev/null
	cmake --build $(ASAN) -j $(JOBS)

test-plain: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: build-asan
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN) --output-on-failure -j $(JOBS)

# ThreadSanitizer over the modules that run threads: the engine's passes,
# the frames in flight of the export and the shell that drives them (ctest
# labels engine, export and shell).
build-tsan:
	cmake -S . -B $(TSAN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESSANTOR_TSAN=ON >/dev/null
	cmake --build $(TSAN) -j $(JOBS) --target test_engine test_export test_shell vessantor vsr

test-tsan: build-tsan
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan.supp" \
	  ctest --test-dir $(TSAN) -L '^(engine|export|shell)$$' --output-on-failure -j $(JOBS)

# The libFuzzer targets of fuzz/, built by clang from the same project.
build-fuzz:
	cmake -S . -B $(FUZZ) -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESSANTOR_FUZZ=ON >/dev/null
	cmake --build $(FUZZ) -j $(JOBS)

# Each target for about 10 s from its seeds, after its regression inputs.
test-fuzz: build-fuzz
	ctest --test-dir $(FUZZ) -L fuzz --output-on-failure -j $(JOBS)

fuzz: deps build-fuzz
	/usr/bin/python3 fuzz/run.py fuzz --build $(FUZZ) --seconds $(FUZZ_SECONDS) --jobs $(FUZZ_JOBS) $(FUZZ_TARGETS)

# Executions, coverage and findings of every make fuzz run so far.
fuzz-report:
	/usr/bin/python3 fuzz/run.py report --build $(FUZZ)

test: deps
	$(MAKE) test-plain
	$(MAKE) test-asan
	$(MAKE) test-fuzz
	$(MAKE) test-tsan

# The main job: a batch render of every bundled example, in a scratch folder
# so that examples/ stays as it is.
EXAMPLES := $(basename $(notdir $(wildcard examples/*.VSR)))
demo: deps build
	rm -rf $(BUILD)/demo && mkdir -p $(BUILD)/demo && cp examples/*.VSR $(BUILD)/demo/
	cd $(BUILD)/demo && for name in $(EXAMPLES); do ../vessantor --png $$name || exit 1; done
	@ls -l $(BUILD)/demo/*.PCX $(BUILD)/demo/*.PNG

# The two pictures of README.md (the menu screen and a drawing), made by the
# program itself, headless, from the key script docs/pictures.keys.
pictures: deps build
	rm -rf $(BUILD)/pictures && mkdir -p $(BUILD)/pictures
	cd $(BUILD)/pictures && $(abspath $(BUILD))/vessantor --keys $(CURDIR)/docs/pictures.keys \
	  --screen-png $(CURDIR)/docs/menu.png --frame-dump $(CURDIR)/docs/picture.png

# Staged: a failure (a read-only PREFIX, a full disk) leaves nothing behind.
install: build
	DESTDIR="$(DESTDIR)" packaging/staged_install.sh install $(BUILD) $(PREFIX)

uninstall:
	DESTDIR="$(DESTDIR)" packaging/staged_install.sh uninstall $(BUILD) $(PREFIX)

package: build
	cd $(BUILD) && cpack -G DEB
	@ls -l $(BUILD)/vessantor_*.deb

bench: build
	for b in $(BUILD)/bench/bench_*; do $$b; done
	bench/movie_bench.sh $(BUILD)

# Our batch render against XaoS, a peer fractal program, on the benchmark
# view (bench/peers.py). XaoS comes from Debian and only this target wants it.
bench-peers: build
	@command -v xaos >/dev/null || { $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -qq && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends xaos; }
	python3 bench/peers.py $(BUILD) $(or $(REPS),5)

# Posters against XaoS -render at 4096, 8192 and 16384 pixels a side, and the
# seahorse poster's iteration rate against the batch render's
# (bench/poster_bench.py). XaoS comes from Debian for this target only.
bench-poster: build
	@command -v xaos >/dev/null || { $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -qq && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends xaos; }
	python3 bench/poster_bench.py $(BUILD)

# A smooth zoom video against XaoS plus the ffmpeg program, and the Movie
# menu's morph on one thread and on all (bench/video_bench.sh). XaoS comes
# from Debian and only the bench targets want it. BENCH_VIDEO_ARGS=--no-one-core
# leaves out the long run on one core.
bench-video: build
	@command -v xaos >/dev/null || { $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -qq && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends xaos; }
	bench/video_bench.sh $(BUILD) $(BENCH_VIDEO_ARGS)

clean:
	rm -rf $(BUILD) $(ASAN) $(TSAN) $(FUZZ)
