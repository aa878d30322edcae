# The two commands of a fresh machine: `make run` starts Kavos, `make test` builds and runs every test.
BUILD ?= build
PRESET_TYPE ?= Debug
JOBS ?= $(shell nproc)

FUZZ_TIME ?= 60

.PHONY: deps configure build run test asan bench fuzz clean

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(PRESET_TYPE) -DKAVO_BUILD_TESTS=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/bin/Kavos

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# The unit tests under the address and undefined-behaviour sanitizers (the `asan` preset, in build-asan/).
asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/cmake/lsan.supp:print_suppressions=0 \
		ctest --output-on-failure -j $(JOBS) --timeout 900 -LE "slow|smoke|crash"

bench: deps
	@cmake -S . -B $(BUILD)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVO_BUILD_TESTS=OFF -DKAVO_BUILD_BENCH=ON >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS)
	@for b in $(BUILD)-bench/bench/bench_*; do echo "== $$b"; $$b; done

# Every harness under libFuzzer with address and undefined-behaviour checks, FUZZ_TIME seconds each.
fuzz:
	@scripts/install-deps --fuzz
	@cmake -S . -B $(BUILD)-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
		-DKAVO_FUZZ=ON -DKAVO_BUILD_TESTS=OFF -DKAVO_CROSS_CHECK_WIN32=OFF >/dev/null
	@cmake --build $(BUILD)-fuzz -j $(JOBS) --target kavo_fuzz_all
	@for f in $(BUILD)-fuzz/fuzz/fuzz_*; do \
		[ -f "$$f" ] && [ -x "$$f" ] || continue; \
		name=$${f##*/fuzz_}; corpus=$(BUILD)-fuzz/corpus/$$name; mkdir -p $$corpus fuzz/corpus/$$name; \
		echo "== $$name ($(FUZZ_TIME) s)"; \
		maxlen=; [ -f "$$f.max_len" ] && maxlen=-max_len=$$(cat "$$f.max_len"); \
		dict=; [ -f "fuzz/$$name.dict" ] && dict=-dict=fuzz/$$name.dict; \
		KAVO_FUZZ_CORPUS=$$corpus $$f -max_total_time=$(FUZZ_TIME) $$maxlen $$dict -artifact_prefix=$$corpus/ \
			$$corpus fuzz/corpus/$$name || exit 1; \
	done

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-fuzz build-asan
