# The two set-up commands of the README: `make run` and `make test`.
# Both install what is missing (scripts/install-deps.sh), configure and build first.

BUILD      ?= build
SAN_BUILD  ?= build-sanitize
GEN_BUILD  ?= build-general-paths
JOBS       ?= $(shell nproc)
# CI (which sets CI) builds with warnings as errors; a local build only shows them.
WERROR     := -DMORA_WERROR=$(if $(CI),ON,OFF)

.PHONY: all deps build run test test-sanitize test-general-paths bench install package \
        package-check fuzz fuzz-smoke windows-deps windows test-windows package-windows \
        package-windows-check check-format clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(WERROR) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@./$(BUILD)/mora

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The same tests under AddressSanitizer (leak checking included) and UndefinedBehaviorSanitizer;
# any report fails the run.
test-sanitize: deps
	@cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DMORA_SANITIZE=ON $(WERROR) >/dev/null
	@cmake --build $(SAN_BUILD) -j $(JOBS)
	@cd $(SAN_BUILD) && \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

# The unit tests and the golden scripts once more, built without the interpreter's fast paths
# (MORA_FAST_PATHS=OFF): every operator, sort and call then takes the general path, which the
# fast paths must agree with.
test-general-paths: deps
	@cmake -S . -B $(GEN_BUILD) -DCMAKE_BUILD_TYPE=Release -DMORA_FAST_PATHS=OFF $(WERROR) >/dev/null
	@cmake --build $(GEN_BUILD) -j $(JOBS)
	@cd $(GEN_BUILD) && ctest --output-on-failure -j $(JOBS) -E '^(docs|examples)/'

# The C++ sources laid out as .clang-format says (scripts/check-format.sh --fix rewrites them).
check-format:
	@scripts/install-deps.sh clang-format
	@scripts/check-format.sh

# Every workload of bench/workloads in mora and its peers, one table of times and memory
# (bench/README.md). The timing tools are installed here only, not for the other targets.
bench: build
	@scripts/install-deps.sh hyperfine time
	@bench/run.sh $(BUILD)/mora

# Installs the shell, its manual page and its documents under PREFIX; DESTDIR, when given,
# is put in front of every installed path (for staging).
PREFIX  ?= /usr/local
DESTDIR ?=

install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# A Debian package of the same files, installed under /usr: $(BUILD)/mora_<version>_<arch>.deb.
package: build
	@rm -f $(BUILD)/mora_*.deb
	@cd $(BUILD) && cpack -G DEB
	@ls $(BUILD)/mora_*.deb

# Installs the package with dpkg, runs a smoke script with the installed shell, removes it again.
package-check: package
	@tests/package/check.sh $(BUILD)

# libFuzzer targets, built with clang apart from the main build, each run for FUZZ_SECONDS.
# New inputs collect in $(FUZZ_BUILD)/corpus/<target>, crashes in $(FUZZ_BUILD)/crashes; the
# seeds are fuzz/corpus/<target> and, for the parser and the interpreter, the golden scripts.
# Paths are absolute because fuzz_execute works in a temporary directory of its own.
# Requests above 1 GiB fail inside the program (as its "out of memory"), before libFuzzer's own
# limit on one allocation would call them a crash; leaks are looked for except in the
# interpreter, whose self-containing values are not reclaimed yet.
# The target "keystrokes" is no libFuzzer target: it types random keys at an instrumented shell
# on a pseudo-terminal for KEYSTROKE_SECONDS, and prints the seed and keys of a failing session
# (fuzz/fuzz_keystrokes.cpp).
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
KEYSTROKE_SECONDS ?= $(FUZZ_SECONDS)
# Every fuzz/fuzz_NAME.cpp is the target NAME.
FUZZ_TARGETS ?= $(patsubst fuzz/fuzz_%.cpp,%,$(wildcard fuzz/fuzz_*.cpp))
LIBFUZZER_TARGETS = $(filter-out keystrokes,$(FUZZ_TARGETS))

fuzz:
	@scripts/install-deps.sh clang libclang-rt-14-dev
	@cmake -S fuzz -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@mkdir -p $(FUZZ_BUILD)/crashes
	@for t in $(LIBFUZZER_TARGETS); do mkdir -p $(FUZZ_BUILD)/corpus/$$t; done
	@for t in $(filter parser execute,$(FUZZ_TARGETS)); do \
	  find tests/golden -name '*.mora' -not -path '*/reliability/*' | while read -r f; do \
	    cp "$$f" "$(FUZZ_BUILD)/corpus/$$t/golden-$$(echo "$$f" | tr / _)"; done; done
	@set -e; for t in $(LIBFUZZER_TARGETS); do \
	  echo "== fuzz_$$t for $(FUZZ_SECONDS)s"; \
	  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1:max_allocation_size_mb=1024 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ./$(FUZZ_BUILD)/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -timeout=10 \
	    -malloc_limit_mb=4096 -rss_limit_mb=3072 \
	    -artifact_prefix=$(abspath $(FUZZ_BUILD))/crashes/$$t- -print_final_stats=1 -close_fd_mask=1 \
	    $(abspath $(FUZZ_BUILD))/corpus/$$t $(CURDIR)/fuzz/corpus/$$t; \
	done
	@if [ -n "$(filter keystrokes,$(FUZZ_TARGETS))" ]; then \
	  echo "== fuzz_keystrokes for $(KEYSTROKE_SECONDS)s"; \
	  ./$(FUZZ_BUILD)/fuzz_keystrokes ./$(FUZZ_BUILD)/mora_sandboxed --seconds $(KEYSTROKE_SECONDS); \
	fi

# A few seconds a target (CI runs this): enough to catch a target that no longer builds or
# crashes at once; the keystrokes get a little longer, as each session starts a shell.
fuzz-smoke:
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=5 KEYSTROKE_SECONDS=25

# Windows x64, cross-built with mingw-w64 and run under wine (README, "Windows build"): the
# toolchain and the libraries first, from Debian's packages and source packages, into
# $(WIN_BUILD)/deps; programs run under wine in a wine prefix of $(WIN_BUILD), with one
# wineserver for the whole of a run.
WIN_BUILD     ?= build-windows
WIN_TOOLCHAIN := $(CURDIR)/cmake/mingw-w64-x86_64.cmake
WIN_SESSION   := MORA_WINEPREFIX=$(abspath $(WIN_BUILD))/wine scripts/wine.sh --session

windows-deps:
	@scripts/windows-deps.sh $(WIN_BUILD)

# mora.exe, statically linked: $(WIN_BUILD)/mora/mora.exe, and the Windows tests beside it.
windows: windows-deps
	@cmake -S . -B $(WIN_BUILD)/mora -DCMAKE_TOOLCHAIN_FILE=$(WIN_TOOLCHAIN) $(WERROR) \
	  -DMORA_WINDOWS_DEPS=$(abspath $(WIN_BUILD))/deps -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(WIN_BUILD)/mora -j $(JOBS)

# The host-neutral unit tests, every golden case in script and standard-input mode, and the
# scripts of tests/windows, all under wine; tests/wine/run-tests.sh names the cases skipped.
test-windows: windows
	@scripts/install-deps.sh tmux
	@$(WIN_SESSION) tests/wine/run-tests.sh $(WIN_BUILD)/mora $(JOBS)

# A zip of mora.exe, the documents and the examples: $(WIN_BUILD)/mora-<version>-windows-x64.zip.
package-windows: windows
	@rm -f $(WIN_BUILD)/mora-*-windows-x64.zip
	@cd $(WIN_BUILD)/mora && cpack -G ZIP -B $(abspath $(WIN_BUILD))/cpack \
	  -D CPACK_OUTPUT_FILE_PREFIX=$(abspath $(WIN_BUILD)) >/dev/null
	@ls $(WIN_BUILD)/mora-*-windows-x64.zip

# Unpacks that zip, checks its contents and README links, and runs an example with its mora.exe.
package-windows-check: package-windows
	@scripts/install-deps.sh unzip
	@$(WIN_SESSION) tests/package/check-windows.sh $(WIN_BUILD)/mora-*-windows-x64.zip

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(GEN_BUILD) $(FUZZ_BUILD) $(WIN_BUILD)
