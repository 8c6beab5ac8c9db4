# Two commands matter: `make run` (build, then start kelvor on the bundled
# sample database) and `make test` (build, then pass every test, in the normal
# build and under AddressSanitizer and UndefinedBehaviorSanitizer). `make fuzz`
# builds the fuzz targets with clang and libFuzzer in $(FUZZ_BUILD) and runs
# each for FUZZ_TIME seconds, all at once, on a copy of its corpus.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_TIME ?= 60
FUZZ_TARGETS ?= records names batch gedcom
SAMPLE ?= samples/family
PREFIX ?= /usr/local

.PHONY: all build run test test-normal test-asan bench clean format fuzz fuzz-build install

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/kelvor $(SAMPLE)

test: test-normal test-asan

test-normal: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKELVOR_SANITIZE=ON -DKELVOR_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# `make bench` times whole kelvor processes against the I/O floor
# (bench/whole_runs.py), then runs the in-process benchmarks.
# kelvor, kelvor-import and their man pages under $(PREFIX), staged below
# $(DESTDIR) when it is given (for packages).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

bench: build
	python3 bench/whole_runs.py $(BUILD)
	./$(BUILD)/bench/kelvor_bench

# Inputs up to 1 MB for the whole-database targets, smaller for the others.
# New inputs go to $(FUZZ_BUILD)/corpus/<name>, crashers to
# $(FUZZ_BUILD)/crashes/; the committed corpus is only read.
fuzz-build:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKELVOR_FUZZ=ON -DKELVOR_SANITIZE=ON -DKELVOR_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))

fuzz: fuzz-build
	mkdir -p $(FUZZ_BUILD)/crashes
	for t in $(FUZZ_TARGETS); do \
	  case $$t in batch|gedcom) len=1048576 ;; *) len=65536 ;; esac; \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t; \
	  ( ASAN_OPTIONS=detect_leaks=1 ./$(FUZZ_BUILD)/fuzz/fuzz_$$t $(FUZZ_BUILD)/corpus/$$t fuzz/corpus/$$t \
	      -max_total_time=$(FUZZ_TIME) -rss_limit_mb=2048 -timeout=2 -max_len=$$len \
	      -artifact_prefix=$(FUZZ_BUILD)/crashes/$$t- -print_final_stats=1 \
	      > $(FUZZ_BUILD)/fuzz_$$t.log 2>&1; \
	    echo "fuzz_$$t: exit $$?; $$(grep -E '^#[0-9]+.*(DONE|pulse|NEW|REDUCE)' $(FUZZ_BUILD)/fuzz_$$t.log | tail -1)" ) & \
	done; wait; \
	! ls $(FUZZ_BUILD)/crashes | grep -q .

format:
	find src tests tools bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
