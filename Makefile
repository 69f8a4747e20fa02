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

# A failed step says what went wrong; make then adds its own line naming the
# step and ends with its own status, 2.

CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps test-deps bench-deps web-deps configure configure-tests build program run test \
        install uninstall bench fuzz clean web web-bench deb dist

all: build

# The Debian packages each kind of work needs, installed when missing.
deps:
	@bash scripts/install-deps.sh program
test-deps:
	@bash scripts/install-deps.sh test
bench-deps:
	@bash scripts/install-deps.sh bench

# build/ holds the program and, once `make` or `make test` has asked for
# them, the tests; the program alone needs no test packages.
configure: deps
	@[[ -f $(BUILD)/CMakeCache.txt ]] || { echo "kelvora: configuring $(BUILD)/"; \
	  $(CONFIGURE) -DKELVORA_TESTS=OFF >/dev/null; }
configure-tests: test-deps
	@grep -q -s -x 'KELVORA_TESTS:BOOL=ON' $(BUILD)/CMakeCache.txt || { \
	  echo "kelvora: configuring $(BUILD)/ with the tests"; \
	  $(CONFIGURE) -DKELVORA_TESTS=ON >/dev/null; }

build: configure-tests
	@bash scripts/build.sh "building $(BUILD)/" $(BUILD) -j $(JOBS)

program: configure
	@bash scripts/build.sh "building the program" $(BUILD) -j $(JOBS) --target kelvora

# Leaving with Ctrl-C (status 130) is the user's choice, not a failure.
run: program
	@./$(BUILD)/kelvora $(ARGS) || [[ $$? -eq 130 ]]

test: build
	@[[ -f $(SANITIZE_BUILD)/CMakeCache.txt ]] || { echo "kelvora: configuring $(SANITIZE_BUILD)/"; \
	  cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKELVORA_SANITIZE=ON -DKELVORA_TESTS=ON \
	  >/dev/null; }
	@bash scripts/build.sh "building $(SANITIZE_BUILD)/ (ASan and UBSan)" $(SANITIZE_BUILD) -j $(JOBS)
	@bash scripts/run-tests.sh $(BUILD) $(JOBS) --deep-tmpdir
	@bash scripts/run-tests.sh $(SANITIZE_BUILD) $(JOBS) --deep-tmpdir

# The web page, build-web/kelvora.html, with its manifest, service worker
# and icons beside it: Emscripten with the tables and icons that the native
# build's tools make; the page's tests (in `make test` once the page is
# there) need Chromium and the node modules of tests/web.
WEB_BUILD := build-web
EMSCRIPTEN_TOOLCHAIN := /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake

web-deps:
	@bash scripts/install-deps.sh web
	@cd tests/web && { [[ node_modules/.package-lock.json -nt package-lock.json ]] || \
	  npm ci --no-audit --no-fund --loglevel=error; }

# The table tools come from build/; it is configured again first, since one
# configured before they existed has no rule for them.
web: web-deps configure
	@$(CONFIGURE) >/dev/null
	@bash scripts/build.sh "building the web page's tables and icons" $(BUILD) -j $(JOBS) \
	  --target kelvora_cp932_table kelvora_glyph_table kelvora_web_icons
	@[[ -f $(WEB_BUILD)/CMakeCache.txt ]] || { echo "kelvora: configuring $(WEB_BUILD)/ (Emscripten)"; \
	  NODE_PATH=/usr/share/nodejs cmake -S . -B $(WEB_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(EMSCRIPTEN_TOOLCHAIN) \
	  -DCMAKE_BUILD_TYPE=Release -DKELVORA_HOST_TOOLS=$(CURDIR)/$(BUILD) >/dev/null; }
	@NODE_PATH=/usr/share/nodejs bash scripts/build.sh "building $(WEB_BUILD)/kelvora.html" $(WEB_BUILD) \
	  -j $(JOBS) --target kelvora_web

# The page's size, load time and time per keystroke (typed, and tapped on a
# phone), a report of 100,000 records; the race code's CPU in WebAssembly
# (Node.js) against the native program's. Never part of make test.
web-bench: web program
	@NODE_PATH=/usr/share/nodejs bash scripts/build.sh "building the race program in WebAssembly" $(WEB_BUILD) \
	  -j $(JOBS) --target kelvora_wasm_headless
	cd tests/web && node measure_page.mjs $(CURDIR)/$(WEB_BUILD)/kelvora.html $(CURDIR)/$(BUILD)/kelvora
	bash scripts/time-processes.sh ./$(BUILD)/kelvora
	bash scripts/time-processes.sh ./$(WEB_BUILD)/kelvora-headless

# Into $(DESTDIR)$(PREFIX); `make uninstall` with the same PREFIX and
# DESTDIR removes what this put there and nothing else.
install: program
	@bash scripts/install.sh $(BUILD) "$(PREFIX)" "$(DESTDIR)"

uninstall:
	@bash scripts/uninstall.sh $(BUILD) "$(PREFIX)" "$(DESTDIR)"

# The Debian package, build-deb/kelvora_VERSION-1_ARCH.deb, built without
# root from a copy of the working tree in build-deb/ (the package lands next
# to the tree it is built from), then checked by lintian. The tests run in
# the package's build unless DEB_BUILD_OPTIONS has nocheck.
DEB_BUILD := build-deb

deb:
	@bash scripts/install-deps.sh $(if $(filter nocheck,$(DEB_BUILD_OPTIONS)),,test) deb
	@bash scripts/build-deb.sh . $(DEB_BUILD) $(JOBS)

# kelvora-VERSION.tar.gz here, from the files of the last commit, under
# kelvora-VERSION/.
VERSION = $(shell sed -n 's/^project.kelvora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

dist:
	@git rev-parse --verify -q HEAD >/dev/null 2>&1 || { echo "kelvora: make dist needs git and the repository" >&2; \
	  false; }
	@git archive --format=tar.gz --prefix=kelvora-$(VERSION)/ -o kelvora-$(VERSION).tar.gz HEAD
	@echo "kelvora: wrote kelvora-$(VERSION).tar.gz from commit $$(git rev-parse --short HEAD)"
	@[[ -z "$$(git status --porcelain --untracked-files=no)" ]] || echo "kelvora: changes not committed are not in it"

# Benchmarks in process, then whole-process timings; never part of `make test`.
bench: bench-deps
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DKELVORA_BENCH=ON -DKELVORA_TESTS=OFF >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS) --target kelvora_bench log_report_bench kelvora
	./$(BENCH_BUILD)/kelvora_bench
	./$(BENCH_BUILD)/log_report_bench
	bash scripts/time-processes.sh ./$(BENCH_BUILD)/kelvora
	bash scripts/time-log-commands.sh ./$(BENCH_BUILD)/kelvora

# libFuzzer runs of every target, FUZZ_SECONDS each; an input that takes
# longer than FUZZ_TIMEOUT seconds is a stall and fails the run like a crash.
# New finds go to build-fuzz/corpus/<target>; a crash or stall found is
# moved into the kept corpus, tests/fuzz/corpus/<target>, which ctest
# replays, so it stays a failing test until it is fixed. Every target runs;
# the run fails at the end if any found something (scripts/fuzz.sh).
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TIMEOUT ?= 10
FUZZ_TARGETS := key_input console_race log_reader csv_reader

fuzz:
	@bash scripts/install-deps.sh test fuzz
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVORA_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	@bash scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TIMEOUT) $(FUZZ_TARGETS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
