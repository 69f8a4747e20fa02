# Kelvora: `make run` builds the program and starts it, `make test` builds
# and runs every test, `make install` / `make uninstall` put it on the system
# and take it off again.
BUILD := build
SANITIZE_BUILD := build-sanitize
BENCH_BUILD := build-bench
JOBS := $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
DESTDIR ?=
ARGS ?=

MAKEFLAGS += --no-print-directory
SHELL := /bin/bash
.SHELLFLAGS := -o pipefail -c

# make follows every failed command with a line of its own ("make: ***
# [Makefile:NN: run] Error 1"), after the step has said what went wrong.
# A failed step ends make instead with SIGPIPE, which shells do not report,
# so the step's own lines are the last; make's status is still a failure
# (141). Where SIGPIPE is ignored make carries on and adds its line.
#   command || $(or_stop)
or_stop = { status=$$?; [[ $(MAKELEVEL) -ne 0 ]] || kill -PIPE $$PPID; exit $$status; }

CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps test-deps bench-deps configure configure-tests build program run test \
        install uninstall bench fuzz clean

all: build

# The Debian packages each kind of work needs, installed when missing.
deps:
	@bash scripts/install-deps.sh program || $(or_stop)
test-deps:
	@bash scripts/install-deps.sh test || $(or_stop)
bench-deps:
	@bash scripts/install-deps.sh bench || $(or_stop)

# build/ holds the program and, once `make` or `make test` has asked for
# them, the tests; the program alone needs no test packages.
configure: deps
	@[[ -f $(BUILD)/CMakeCache.txt ]] || { echo "kelvora: configuring $(BUILD)/"; \
	  $(CONFIGURE) -DKELVORA_TESTS=OFF >/dev/null || $(or_stop); }
configure-tests: test-deps
	@grep -q -s -x 'KELVORA_TESTS:BOOL=ON' $(BUILD)/CMakeCache.txt || { \
	  echo "kelvora: configuring $(BUILD)/ with the tests"; \
	  $(CONFIGURE) -DKELVORA_TESTS=ON >/dev/null || $(or_stop); }

build: configure-tests
	@bash scripts/build.sh "building $(BUILD)/" $(BUILD) -j $(JOBS) || $(or_stop)

program: configure
	@bash scripts/build.sh "building the program" $(BUILD) -j $(JOBS) --target kelvora || $(or_stop)

# The program's own message is the last line of a failed run. Leaving with
# Ctrl-C (status 130) is the user's choice, not a failure.
run: program
	@./$(BUILD)/kelvora $(ARGS) || { status=$$?; [[ $$status -eq 130 ]] || (exit $$status) || $(or_stop); }

test: build
	@[[ -f $(SANITIZE_BUILD)/CMakeCache.txt ]] || { echo "kelvora: configuring $(SANITIZE_BUILD)/"; \
	  cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKELVORA_SANITIZE=ON -DKELVORA_TESTS=ON \
	  >/dev/null || $(or_stop); }
	@bash scripts/build.sh "building $(SANITIZE_BUILD)/ (ASan and UBSan)" $(SANITIZE_BUILD) -j $(JOBS) || $(or_stop)
	@bash scripts/run-tests.sh $(BUILD) $(JOBS) || $(or_stop)
	@bash scripts/run-tests.sh $(SANITIZE_BUILD) $(JOBS) || $(or_stop)

# Into $(DESTDIR)$(PREFIX); `make uninstall` with the same PREFIX and
# DESTDIR removes what this put there and nothing else.
install: program
	@bash scripts/install.sh $(BUILD) "$(PREFIX)" "$(DESTDIR)" || $(or_stop)

uninstall:
	@bash scripts/uninstall.sh $(BUILD) "$(PREFIX)" "$(DESTDIR)" || $(or_stop)

# Benchmarks in process, then whole-process timings; never part of `make test`.
bench: bench-deps
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DKELVORA_BENCH=ON -DKELVORA_TESTS=OFF >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS) --target kelvora_bench kelvora
	./$(BENCH_BUILD)/kelvora_bench
	bash scripts/time-processes.sh ./$(BENCH_BUILD)/kelvora

# libFuzzer runs of every target, FUZZ_SECONDS each; new finds go to
# build-fuzz/corpus/<target>, the kept corpus is tests/fuzz/corpus/<target>.
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := key_input console_race log_reader csv_reader

fuzz:
	@bash scripts/install-deps.sh test fuzz
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVORA_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(CURDIR)/$(FUZZ_BUILD)/corpus/$$t; \
	  echo "fuzzing $$t for $(FUZZ_SECONDS) s"; \
	  ./$(FUZZ_BUILD)/tests/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -print_final_stats=1 \
	    -artifact_prefix=$(CURDIR)/$(FUZZ_BUILD)/ $(CURDIR)/$(FUZZ_BUILD)/corpus/$$t $(CURDIR)/tests/fuzz/corpus/$$t || exit 1; \
	done

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)
