# Two commands matter: `make run` (build the program alone, then start kelvor
# on the bundled sample database) and `make test` (build, then pass every
# test: in the normal build, under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the tests that run more than one thread,
# the program in tmux among them, under ThreadSanitizer). KELVOR_WERROR=ON (as CI sets it) makes every
# warning an error. `make format-check` fails when a source file is not as
# clang-format writes it; `make format` rewrites them. `make fuzz` builds the
# fuzz targets with clang and libFuzzer in $(FUZZ_BUILD) and runs each for
# FUZZ_TIME seconds, all at once, on a copy of its corpus.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
FUZZ_TIME ?= 60
FUZZ_TARGETS ?= records names batch gedcom links month_layout tree tree_runs
SAMPLE ?= samples/family
KELVOR_WERROR ?= OFF
FORMAT_SOURCES = find src tests tools bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \)
PREFIX ?= /usr/local

.PHONY: all configure build run test test-normal test-asan test-tsan bench clean format format-check \
	fuzz fuzz-build install pot update-po

all: build

configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVOR_WERROR=$(KELVOR_WERROR)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: configure
	cmake --build $(BUILD) -j $(JOBS) --target kelvor
	./$(BUILD)/kelvor $(SAMPLE)

test: test-normal test-asan test-tsan

test-normal: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKELVOR_SANITIZE=ON -DKELVOR_BENCH=OFF \
	  -DKELVOR_WERROR=$(KELVOR_WERROR)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The build holds the program and the tests of its threads only; a race
# ends the program at once (halt_on_error), so the test that ran it fails.
test-tsan:
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVOR_TSAN=ON -DKELVOR_BENCH=OFF \
	  -DKELVOR_WERROR=$(KELVOR_WERROR)
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target kelvor_tests
	cd $(TSAN_BUILD) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest --output-on-failure -j $(JOBS)

# `make bench` times whole kelvor processes against the I/O floor
# (bench/whole_runs.py), the family tree against the floor and Python on
# generated GEDCOM files (bench/tree_runs.py), the batch lists and calendar
# files of 1,000,000 people (bench/calendar_runs.py), then runs the in-process
# benchmarks.
# kelvor, kelvor-import and their man pages under $(PREFIX), staged below
# $(DESTDIR) when it is given (for packages).
# Only what is installed is built: the two programs and the modules kelvor
# loads (a dependency of kelvor), not the tests, benchmarks or fuzz targets.
install: configure
	cmake --build $(BUILD) -j $(JOBS) --target kelvor kelvor-import
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The template of the calendar outputs' words, $(BUILD)/po/kelvor.pot, and
# the .po files of po/ brought up to it (po/CMakeLists.txt).
pot: configure
	cmake --build $(BUILD) --target kelvor-pot

update-po: configure
	cmake --build $(BUILD) --target kelvor-update-po

bench: build
	python3 bench/whole_runs.py $(BUILD)
	python3 bench/tree_runs.py $(BUILD)
	python3 bench/calendar_runs.py $(BUILD)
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
	  case $$t in batch|gedcom|tree|tree_runs) len=1048576 ;; *) len=65536 ;; esac; \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t; \
	  ( ASAN_OPTIONS=detect_leaks=1 ./$(FUZZ_BUILD)/fuzz/fuzz_$$t $(FUZZ_BUILD)/corpus/$$t fuzz/corpus/$$t \
	      -max_total_time=$(FUZZ_TIME) -rss_limit_mb=2048 -timeout=2 -max_len=$$len \
	      -artifact_prefix=$(FUZZ_BUILD)/crashes/$$t- -print_final_stats=1 \
	      > $(FUZZ_BUILD)/fuzz_$$t.log 2>&1; \
	    echo "fuzz_$$t: exit $$?; $$(grep -E '^#[0-9]+.*(DONE|pulse|NEW|REDUCE)' $(FUZZ_BUILD)/fuzz_$$t.log | tail -1)" ) & \
	done; wait; \
	! ls $(FUZZ_BUILD)/crashes | grep -q .

format:
	$(FORMAT_SOURCES) | xargs clang-format -i

format-check:
	$(FORMAT_SOURCES) | xargs clang-format --dry-run -Werror

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
