# The two commands of a fresh machine: `make run` starts Kavos, `make test` builds and runs every test.
BUILD ?= build
PRESET_TYPE ?= Debug
JOBS ?= $(shell nproc)
# CI only runs the tests: its build skips the debug information (a fifth of each unit's compile time).
DEBUG_INFO ?= $(if $(CI),OFF,ON)
# CI's build also compiles with clang, which takes about two thirds of gcc's time for a unit without
# optimisation; every other build keeps the system's c++ (gcc), so the code stays clean under both.
TEST_CXX ?= $(if $(CI),clang++,)

FUZZ_TIME ?= 60

DEV_BUILD ?= build-dev
INSTANCE ?=

WINDOWS_BUILD ?= build-windows
WINDOWS_JOBS ?= $(JOBS)
# The application program for Windows (data/app.so beside Kavos.exe); WINDOWS_APP=OFF builds Kavos.exe alone.
WINDOWS_APP ?= ON
# The server origin of the Windows program; empty for the built-in one. http://127.0.0.1:8787 builds it
# against `make devserver` (taking its primary road's plain token too) and adds the pairing test under Wine.
WINDOWS_API_BASE ?=

.PHONY: deps configure build run test asan bench fuzz fuzz-build clean devserver run-dev windows windows-package

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(PRESET_TYPE) -DKAVO_BUILD_TESTS=ON -DKAVO_DEBUG_INFO=$(DEBUG_INFO) \
		$(if $(TEST_CXX),-DCMAKE_CXX_COMPILER=$(TEST_CXX)) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/bin/Kavos

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# The development server with primary accounts and game rooms on 127.0.0.1:8787 (PASSWORD=... fixes the
# password every account signs in with; DATA=DIR keeps its state in DIR across restarts; TURN=1 relays the
# calls through a coturn of its own on loopback; CONTACTS=1 makes every account everyone's contact, where
# otherwise people add each other by username).
devserver: configure
	@cmake --build $(BUILD) -j $(JOBS) --target kavos_devserver
	@$(BUILD)/bin/kavos_devserver --primary --port 8787 $(if $(PASSWORD),--password $(PASSWORD)) $(if $(DATA),--data $(DATA)) $(if $(TURN),--turn) $(if $(CONTACTS),--everyone-contacts)

# Kavos built against the development server; INSTANCE=b starts another one beside it with every folder of
# its own under $(DEV_BUILD)/instances/b: a home (its documents folder holds the account databases),
# runtime (its single-instance guard), data, configuration, cache and temporary folders.
run-dev: deps
	@cmake -S . -B $(DEV_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(PRESET_TYPE) -DKAVO_BUILD_TESTS=OFF \
		-DKAVO_API_BASE=http://127.0.0.1:8787 -DKAVO_DEV_PRIMARY_SIGN_IN=ON >/dev/null
	@cmake --build $(DEV_BUILD) -j $(JOBS)
	@if [ -n "$(INSTANCE)" ]; then \
		home=$(CURDIR)/$(DEV_BUILD)/instances/$(INSTANCE); \
		mkdir -p $$home/home/Documents $$home/home/Pictures $$home/runtime $$home/data $$home/config $$home/cache $$home/tmp; \
		chmod 700 $$home/runtime; \
		HOME=$$home/home XDG_RUNTIME_DIR=$$home/runtime XDG_DATA_HOME=$$home/data XDG_CONFIG_HOME=$$home/config \
			XDG_CACHE_HOME=$$home/cache TMPDIR=$$home/tmp $(DEV_BUILD)/bin/Kavos; \
	else \
		$(DEV_BUILD)/bin/Kavos; \
	fi

# The unit tests under the address and undefined-behaviour sanitizers (the `asan` preset, in build-asan/).
# Qt runs its own event loop there, not GLib's: LeakSanitizer's tracer crashes at exit on the thread
# storage GLib's loop leaves in threads that decoded JPEG pictures, and Windows has no GLib anyway.
asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@cd build-asan && QT_NO_GLIB=1 ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/cmake/lsan.supp:print_suppressions=0 \
		ctest --output-on-failure -j $(JOBS) --timeout 900 -LE "slow|smoke|crash"

bench: deps
	@cmake -S . -B $(BUILD)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVO_BUILD_TESTS=OFF -DKAVO_BUILD_BENCH=ON >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS)
	@for b in $(BUILD)-bench/bench/bench_*; do echo "== $$b"; $$b; done

# The fuzz configuration (clang, libFuzzer, address and undefined-behaviour checks) built without running it,
# so code that only clang refuses is caught before `make fuzz` needs it.
fuzz-build:
	@scripts/install-deps --fuzz
	@cmake -S . -B $(BUILD)-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
		-DKAVO_FUZZ=ON -DKAVO_LINKER=bfd -DKAVO_BUILD_TESTS=OFF -DKAVO_CROSS_CHECK_WIN32=OFF >/dev/null
	@cmake --build $(BUILD)-fuzz -j $(JOBS) --target kavo_fuzz_all

# Every harness under libFuzzer, FUZZ_TIME seconds each. A finding does not stop the run: every harness
# runs, each reports "clean" or its finding (the input is kept in $(BUILD)-fuzz/corpus/<name>/), and the
# run fails at the end when any harness found something.
fuzz: fuzz-build
	@found=; for f in $(BUILD)-fuzz/fuzz/fuzz_*; do \
		[ -f "$$f" ] && [ -x "$$f" ] || continue; \
		name=$${f##*/fuzz_}; corpus=$(BUILD)-fuzz/corpus/$$name; mkdir -p $$corpus fuzz/corpus/$$name; \
		echo "== $$name ($(FUZZ_TIME) s)"; \
		maxlen=; [ -f "$$f.max_len" ] && maxlen=-max_len=$$(cat "$$f.max_len"); \
		flags=; [ -f "$$f.flags" ] && flags=$$(cat "$$f.flags"); \
		dict=; [ -f "$$f.dict" ] && dict=-dict=$$(cat "$$f.dict"); [ -f "fuzz/$$name.dict" ] && dict=-dict=fuzz/$$name.dict; \
		if KAVO_FUZZ_CORPUS=$$corpus $$f -max_total_time=$(FUZZ_TIME) $$maxlen $$flags $$dict -artifact_prefix=$$corpus/ \
			$$corpus fuzz/corpus/$$name >$$corpus.log 2>&1; then \
			echo "== $$name: clean ($$(grep -o 'Done [0-9]* runs' $$corpus.log | tail -1))"; \
		else \
			echo "== $$name: FINDING (log $$corpus.log)"; grep -m 3 -E 'ERROR|fuzz finding|SUMMARY' $$corpus.log; \
			found="$$found $$name"; \
		fi; \
	done; \
	if [ -n "$$found" ]; then echo "fuzz: findings in$$found"; exit 1; fi; echo "fuzz: every harness ran clean"

# Kavos for Windows, cross-compiled with MinGW-w64: the first run builds Qt and the other libraries from
# Debian's sources into $(WINDOWS_BUILD)/prefix (scripts/build-windows-deps; long, see the README), later runs
# only build Kavos.exe. `make windows-package` stages the delivered folder and zips it; the Wine smoke test is
# `ctest --test-dir $(WINDOWS_BUILD)/kavos -L windows`.
windows: deps
	@JOBS=$(WINDOWS_JOBS) KAVO_WINDOWS_BUILD=$(CURDIR)/$(WINDOWS_BUILD) scripts/build-windows-deps
	@cmake -S . -B $(WINDOWS_BUILD)/kavos -G Ninja -DCMAKE_BUILD_TYPE=Release \
		-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake \
		-DKAVO_WINDOWS_PREFIX=$(CURDIR)/$(WINDOWS_BUILD)/prefix -DCMAKE_PREFIX_PATH=$(CURDIR)/$(WINDOWS_BUILD)/prefix \
		-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DKAVO_WINDOWS_APP=$(WINDOWS_APP) \
		-DKAVO_API_BASE=$(WINDOWS_API_BASE) -DKAVO_DEV_PRIMARY_SIGN_IN=$(if $(WINDOWS_API_BASE),ON,OFF) >/dev/null
	@cmake --build $(WINDOWS_BUILD)/kavos -j $(WINDOWS_JOBS)

windows-package: windows
	@scripts/package-windows $(WINDOWS_BUILD)/kavos $(WINDOWS_BUILD)/prefix

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-fuzz build-asan $(DEV_BUILD)
