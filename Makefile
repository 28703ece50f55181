# The README's two commands (run, test) and the helpers around them.
BUILD_DIR ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: all deps configure build test test-sanitize test-locales run package bench test-load fuzz format format-check tidy-check clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# The suite on the tree `make test` builds, once per locale: first one that writes decimals with
# a comma, then C.UTF-8. LOCALE_TESTS narrows it to a ctest regular expression. The core's
# stand-alone build is a layering check that no locale changes, left to `make test`.
TEST_LOCALES ?= de_DE.UTF-8 C.UTF-8
LOCALE_TESTS ?=

test-locales: build
	@for loc in $(TEST_LOCALES); do \
		if LC_ALL=$$loc locale 2>&1 >/dev/null | grep -q .; then \
			echo "test-locales: locale $$loc is not installed (see locale -a)" >&2; exit 1; \
		fi; \
		echo "test-locales: LC_ALL=$$loc"; \
		LC_ALL=$$loc ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) \
			-E '^CoreBuildsWithoutQt$$' $(if $(LOCALE_TESTS),-R '$(LOCALE_TESTS)') || exit 1; \
	done

# The suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer (GCC, every report
# fatal) in its own folder. The options also reach the test discovery run during the build and
# the tool and server processes the tests start; every report goes to a file in
# $(SANITIZE_DIR)/sanitizer-reports, and any file there fails the target. The core's stand-alone
# build is a layering check, not sanitized, and is left to `make test`.
# The UI tests (label ui) run without LeakSanitizer: Qt Quick's own icon images leak at exit.
SANITIZE_DIR ?= build-sanitize
SANITIZE_REPORTS = $(abspath $(SANITIZE_DIR))/sanitizer-reports
SANITIZE_ASAN = halt_on_error=1:abort_on_error=1:print_stacktrace=1:log_path=$(SANITIZE_REPORTS)/asan
SANITIZE_ENV = ASAN_OPTIONS=$(SANITIZE_ASAN):detect_leaks=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/sanitizer/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1:log_path=$(SANITIZE_REPORTS)/ubsan
SANITIZE_CTEST = ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)

test-sanitize: deps
	@CXX=g++ cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DKESTRIN_SANITIZE=ON -DKESTRIN_BUILD_BENCHMARKS=OFF >/dev/null
	@rm -rf $(SANITIZE_REPORTS) && mkdir -p $(SANITIZE_REPORTS)
	@status=0; \
	if $(SANITIZE_ENV) cmake --build $(SANITIZE_DIR) -j $(JOBS); then \
		$(SANITIZE_ENV) $(SANITIZE_CTEST) -LE ui -E '^CoreBuildsWithoutQt$$' || status=1; \
		$(SANITIZE_ENV) ASAN_OPTIONS=$(SANITIZE_ASAN):detect_leaks=0 $(SANITIZE_CTEST) -L ui \
			|| status=1; \
	else status=1; fi; \
	scripts/sanitizer/print-reports.sh $(SANITIZE_REPORTS) || status=1; \
	exit $$status

run: build
	@scripts/run-app.sh $(BUILD_DIR)

# The Debian packages kestrindrawings (the app and the kestrin tool) and kestrindrawings-server
# (the server as a systemd service), written to $(BUILD_DIR). Builds only what they hold.
package: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target kestrin_packaged
	@cd $(BUILD_DIR) && cpack --config CPackConfig.cmake

# The server's load benchmark runs each load scenario for LOAD_SECONDS, on SQLite and, under a
# throwaway PostgreSQL cluster (pg_virtualenv), on PostgreSQL.
LOAD_SECONDS ?= 30
LOAD_ARGS ?= --seconds $(LOAD_SECONDS)

bench: configure
	@scripts/install-deps.sh --bench
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target kestrin_benchmarks kestrin_ui_benchmarks \
		kestrin_server_load
	@$(BUILD_DIR)/tests/bench/kestrin_benchmarks $(BENCH_ARGS)
	@$(BUILD_DIR)/tests/ui/kestrin_ui_benchmarks $(BENCH_ARGS)
	@$(if $(shell command -v pg_virtualenv),pg_virtualenv) \
		$(BUILD_DIR)/tests/bench/kestrin_server_load $(LOAD_ARGS)

# The attacks and faults a company's server meets (crowds of silent connections, trickled
# sign-ins, slow downloads, guessers behind a proxy, a lost PostgreSQL connection), each for
# LOAD_SECONDS against its goal; under a throwaway PostgreSQL cluster when one can be made.
# Fails when a goal is missed.
test-load: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target kestrin_server_attacks
	@$(if $(shell command -v pg_virtualenv),pg_virtualenv) \
		$(BUILD_DIR)/tests/bench/kestrin_server_attacks --seconds $(LOAD_SECONDS)

# libFuzzer targets over the core (clang, ASan + UBSan) in their own folder, each run for
# FUZZ_SECONDS; fails when one finds a crash, a hang or a broken property (fuzz/run-fuzzers.sh).
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60

fuzz:
	@scripts/install-deps.sh --fuzz
	@CC=clang CXX=clang++ cmake -S fuzz -B $(FUZZ_DIR) -G Ninja \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS)
	@FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run-fuzzers.sh $(FUZZ_DIR)

format: deps
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check: deps
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

# clang-tidy's checks of .clang-tidy over every source, with the build's compile commands (the
# build first: sources include files the build generates).
tidy-check: build
	@scripts/tidy-check.sh $(BUILD_DIR)

clean:
	@rm -rf $(BUILD_DIR)
