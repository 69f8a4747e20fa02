# Kelvora: `make run` starts the program, `make test` runs every test,
# `make install` / `make uninstall` put it on the system and take it off.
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

# cmake's progress lines go; warnings and errors stay.
QUIET := grep -v -E '^\[ *[0-9]+%\] |^Consolidate compiler generated dependencies' || true

# At a terminal ctest reports its progress on one line.
PROGRESS = $$([[ -t 1 ]] && echo --progress)

.PHONY: all deps build program run test install uninstall bench fuzz clean

all: build

# The installer's steps go to the terminal as they happen; a failure is its
# one line, given as make's own message, without a second "Error 1" line.
deps:
	$(eval deps_failure := $(shell bash scripts/install-deps.sh 3>&1 1>&2 2>&3))
	$(if $(filter-out 0,$(.SHELLSTATUS)),$(error $(or $(deps_failure),scripts/install-deps.sh failed)))
	@:

$(BUILD)/Makefile: | deps
	@echo "kelvora: configuring $(BUILD)/"
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: deps $(BUILD)/Makefile
	@echo "kelvora: building $(BUILD)/"
	@cmake --build $(BUILD) -j $(JOBS) 2>&1 | { $(QUIET); }

program: deps $(BUILD)/Makefile
	@cmake --build $(BUILD) -j $(JOBS) --target kelvora 2>&1 | { $(QUIET); }

# Leaving with Ctrl-C (status 130) is the user's choice, not a failure.
run: program
	@./$(BUILD)/kelvora $(ARGS); status=$$?; [[ $$status -eq 130 ]] || exit $$status

test: build
	@echo "kelvora: building $(SANITIZE_BUILD)/ (ASan and UBSan)"
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKELVORA_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS) 2>&1 | { $(QUIET); }
	@echo "kelvora: testing $(BUILD)/"
	@cd $(BUILD) && ctest --output-on-failure $(PROGRESS) -j $(JOBS)
	@echo "kelvora: testing $(SANITIZE_BUILD)/"
	@cd $(SANITIZE_BUILD) && ctest --output-on-failure $(PROGRESS) -j $(JOBS)

# Installs under $(DESTDIR)$(PREFIX); the files installed are listed in
# $(BUILD)/install_manifest.txt, which `make uninstall` reads.
install: build
	@echo "kelvora: installing into $(DESTDIR)$(PREFIX)"
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" | { grep -v -E '^-- (Install configuration|Installing|Up-to-date):' || true; }

uninstall:
	@bash scripts/uninstall.sh $(BUILD)/install_manifest.txt

# Benchmarks in process, then whole-process timings; never part of `make test`.
bench: deps
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DKELVORA_BENCH=ON >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS) --target kelvora_bench log_report_bench kelvora
	./$(BENCH_BUILD)/kelvora_bench
	./$(BENCH_BUILD)/log_report_bench
	bash scripts/time-processes.sh ./$(BENCH_BUILD)/kelvora
	bash scripts/time-log-commands.sh ./$(BENCH_BUILD)/kelvora

# libFuzzer runs of every target, FUZZ_SECONDS each; an input that takes
# longer than FUZZ_TIMEOUT seconds is a stall and fails the run like a crash.
# New finds go to build-fuzz/corpus/<target>; a crash or stall found is
# copied into the kept corpus, tests/fuzz/corpus/<target>, which ctest
# replays, so it stays a failing test until it is fixed.
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TIMEOUT ?= 10
FUZZ_TARGETS := key_input console_race log_reader csv_reader

fuzz:
	@bash scripts/install-deps.sh clang libclang-rt-14-dev
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVORA_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	@for t in $(FUZZ_TARGETS); do \
	  found=$(CURDIR)/$(FUZZ_BUILD)/found/$$t; \
	  mkdir -p $(CURDIR)/$(FUZZ_BUILD)/corpus/$$t $$found; \
	  echo "fuzzing $$t for $(FUZZ_SECONDS) s"; \
	  ./$(FUZZ_BUILD)/tests/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=$(FUZZ_TIMEOUT) -max_len=4096 \
	    -print_final_stats=1 -artifact_prefix=$$found/ \
	    $(CURDIR)/$(FUZZ_BUILD)/corpus/$$t $(CURDIR)/tests/fuzz/corpus/$$t; status=$$?; \
	  for input in $$found/*; do \
	    [[ -f $$input ]] || continue; \
	    mv $$input $(CURDIR)/tests/fuzz/corpus/$$t/; \
	    echo "fuzz $$t: kept $$(basename $$input) in tests/fuzz/corpus/$$t"; \
	  done; \
	  [[ $$status -eq 0 ]] || exit 1; \
	done

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)
