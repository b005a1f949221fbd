# Thin front end over CMake; see README.md.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
WINDOWS_BUILD ?= build-windows
VERSION := $(shell grep -o -m 1 'zabro VERSION [0-9.]*' CMakeLists.txt | cut -d ' ' -f 3)
# make install: PREFIX as configured here, DESTDIR for staging (make install DESTDIR=/tmp/stage).
PREFIX ?= /usr/local
DESTDIR ?=
# The compiler cache, beside the Windows Qt's: shared by every clone of the repository, so
# paths are hashed relative to the clone and the working folder is left out of the hash.
export CCACHE_DIR ?= $(or $(XDG_CACHE_HOME),$(HOME)/.cache)/zabro/ccache
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1
# The sanitizer pass of `make test` and the fuzz targets (docs/RELIABILITY.md).
ASAN_BUILD ?= $(BUILD)-asan
FUZZ_BUILD ?= $(BUILD)-fuzz
FUZZ_CXX ?= clang++-14
FUZZ_SECONDS ?= 60
# Leaks count as failures; every sanitizer report ends the test that caused it.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/reliability/lsan.supp:print_suppressions=0

.PHONY: deps build run check test test-asan install wintest windows wine-e2e fuzz-build fuzz bench package clean

deps:
	@scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/app/zabro

# The quick loop: the unit and GUI tests of this build, without the end-to-end tests, the
# package check, the sanitizer build and the Windows tests.
check: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE 'e2e|package'

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory test-asan
	scripts/cross-test-windows.sh $(BUILD)
	$(MAKE) --no-print-directory wine-e2e

# The Win32 platform parts, cross-built for i686 and x86_64 and tested under Wine.
wintest: build
	scripts/cross-test-windows.sh $(BUILD)

# The whole program for 64-bit Windows against a Qt cross-built once into a cache outside the
# repository (README.md): $(WINDOWS_BUILD)/zabro-VERSION-windows-x86_64/ and a zip of it.
windows: deps
	scripts/build-windows.sh $(WINDOWS_BUILD) $(JOBS)

# That folder under Wine on a private Xvfb, driven through its windows (e2e/wine/).
wine-e2e: build windows
	e2e/wine/run.sh $(WINDOWS_BUILD)/zabro-$(VERSION)-windows-x86_64 $(WINDOWS_BUILD)/build $(BUILD)

# The unit, GUI and end-to-end tests once more, built by clang with AddressSanitizer and
# UndefinedBehaviorSanitizer; this build also runs every fuzz target a few seconds from its seeds.
test-asan: deps
	CXX=$(FUZZ_CXX) cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZABRO_SANITIZE=ON -DZABRO_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

fuzz-build: deps
	CXX=$(FUZZ_CXX) cmake -S fuzz -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

# Every fuzz target FUZZ_SECONDS long, side by side.
fuzz: fuzz-build
	fuzz/run-fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

package: build
	cmake --build $(BUILD) --target package

bench: deps
	cmake -S . -B $(BUILD)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZABRO_BENCH=ON
	cmake --build $(BUILD)-bench -j $(JOBS)
	scripts/run-benchmarks.sh $(BUILD)-bench

# Never takes a hotkey file with it: one kept in a build folder (where an older Zabro put its
# KeyList.ZBR) stops the clean until it is moved.
CLEANED = $(BUILD) $(BUILD)-bench $(BUILD)-win-i686 $(BUILD)-win-x86_64 $(WINDOWS_BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)

clean:
	@kept=$$(find $(CLEANED) \( -iname '*.zbr' -o -iname '*.zbr.unsaved' \) -type f 2>/dev/null | head -n 20); \
	if [ -n "$$kept" ]; then \
	  echo "make clean: hotkey files lie in the folders it would remove; move them first (the default file belongs in \$${XDG_CONFIG_HOME:-~/.config}/zabro/):" >&2; \
	  echo "$$kept" >&2; \
	  exit 1; \
	fi
	rm -rf $(CLEANED)
