# Vessantor: set-up, build, tests and the main job.
#   make demo   installs what is needed, builds, renders the bundled example
#   make test   installs what is needed, builds, runs the tests (plain and sanitized)
#   make install [PREFIX=/usr/local] [DESTDIR=...]   installs the programs, manual
#               pages, desktop entry, icons, completion, README and examples
#   make uninstall [PREFIX=...] [DESTDIR=...]        removes them again
#   make package  builds the Debian package build/vessantor_VERSION_ARCH.deb

PACKAGES := build-essential cmake pkg-config libgtest-dev libgmock-dev \
            libbenchmark-dev libpng-dev libsdl2-dev zlib1g-dev console-data \
            imagemagick python3-pil ffmpeg xvfb xauth xdotool x11-utils \
            clang libclang-rt-14-dev libncurses-dev libchafa-dev tmux \
            libcli11-dev scdoc man-db desktop-file-utils dpkg-dev
JOBS     ?= $(shell nproc)
BUILD    ?= build
ASAN     ?= build-asan
SUDO     := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
PREFIX   ?= /usr/local
DESTDIR  ?=

.PHONY: deps build build-asan test test-plain test-asan test-fuzz demo pictures bench bench-peers install uninstall package clean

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

# Short bounded runs of the movie player's and the terminal input's fuzz
# targets over their seeds.
FUZZ := $(BUILD)/fuzz
test-fuzz:
	mkdir -p $(FUZZ)/fli_player
	clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -ffp-contract=off -Isrc \
	  fuzz/fli_player_fuzz.cpp src/platform/*.cpp src/graphics/*.cpp src/files/fli_*.cpp \
	  -lz -lpthread -o $(FUZZ)/fli_player_fuzz
	cp fuzz/corpus/fli_player/* $(FUZZ)/fli_player/
	$(FUZZ)/fli_player_fuzz -max_total_time=20 -max_len=70000 -rss_limit_mb=1024 $(FUZZ)/fli_player
	mkdir -p $(FUZZ)/terminal_input
	clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -Isrc fuzz/terminal_input_fuzz.cpp \
	  src/frontend/terminal_keys.cpp src/frontend/pc_keys.cpp src/frontend/cp437.cpp -o $(FUZZ)/terminal_input_fuzz
	cp fuzz/corpus/terminal_input/* $(FUZZ)/terminal_input/
	$(FUZZ)/terminal_input_fuzz -max_total_time=10 -max_len=3000 -rss_limit_mb=1024 $(FUZZ)/terminal_input

test: deps
	$(MAKE) test-plain
	$(MAKE) test-asan
	$(MAKE) test-fuzz

# The main job: a batch render of a bundled example, in a scratch folder so
# that examples/ stays as it is.
demo: deps build
	rm -rf $(BUILD)/demo && mkdir -p $(BUILD)/demo && cp examples/*.VSR $(BUILD)/demo/
	cd $(BUILD)/demo && ../vessantor --png SPIRAL
	@ls -l $(BUILD)/demo/SPIRAL.*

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

clean:
	rm -rf $(BUILD) $(ASAN)
