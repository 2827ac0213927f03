# Tillwick: make run · make test · make serve · make bench
SHELL := /bin/bash
export NODE_PATH := /usr/share/nodejs
# Steps that do not wait for each other run side by side. Each step's output is shown whole
# when it ends, so logs do not interleave; not for run and serve, whose program keeps running.
MAKEFLAGS += --jobs=$(shell nproc)
ifeq ($(filter run serve,$(MAKECMDGOALS)),)
MAKEFLAGS += --output-sync=target
endif
.DELETE_ON_ERROR:

.PHONY: check-format run serve test bench debian-packages native wasm page host test-native test-host test-asan \
  test-page test-browser print-test-host clean FORCE

WASM_CORE := build/wasm/tillwick_core.mjs build/wasm/tillwick_core.wasm
PAGE := build/page/index.html
HARNESS := build/e2e-harness/index.html
PRINT_TEST_PAGE := build/e2e-host-print/index.html
NODE_MODULES := node_modules/.package-lock.json
NATIVE_TARGETS := tillwick_core_tests tillwick_host_core tillwick_objects tillwick_host_tests_objects
# The page's own files; the C++ reaches it through the wasm core.
PAGE_SOURCES := $(shell find app assets manifest -type f -not -name '*.[ch]pp' -not -name '*.in' -not -name '*.test.*') \
  vite.config.ts
TS_SOURCES := $(shell find app e2e bench -name '*.ts' -o -name '*.tsx') manifest/config.json tsconfig.json vite.config.ts

run: host
	build/native/host/tillwick

serve: $(PAGE)
	node scripts/serve-page.mjs

test: check-format test-native test-host test-asan test-page test-browser

# Every benchmark in one run; each builds nothing itself, so what they run is built first. In
# the shop's time zone, as the reads of local days depend on it.
bench: $(PAGE) $(HARNESS) build/native/CMakeCache.txt
	cmake --build --preset native --target tillwick_bench
	@rm -f build/bench/results.json
	@for file in bench/*.bench.mjs; do TZ=Asia/Kolkata node "$$file" || exit 1; done
	@echo "figures: build/bench/results.json"

# The C++ builds need only the Debian packages, so they start while npm installs.
debian-packages:
	@scripts/bootstrap.sh debian

$(NODE_MODULES): package-lock.json | debian-packages
	@scripts/bootstrap.sh npm

# Configured once; afterwards the build itself reconfigures when a CMakeLists.txt changes.
build/%/CMakeCache.txt: CMakePresets.json | debian-packages
	cmake --preset $* --fresh >/dev/null

# A build folder belongs to its tree. A copied tree's cache names the folder it was copied from,
# whose sources its build files would go on building, so it is configured afresh.
FOREIGN_CACHES := $(foreach preset,native wasm asan,$(shell cache=build/$(preset)/CMakeCache.txt; [ -f $$cache ] && \
  ! grep -qxF 'CMAKE_HOME_DIRECTORY:INTERNAL=$(CURDIR)' $$cache && echo $$cache))
$(FOREIGN_CACHES): FORCE

# The core and its tests, and all of the host but what embeds the page: no page or emcc needed.
# Not niced: every run that builds it also waits for it, and on a busy machine a niced compile
# gets next to no CPU.
native: build/native/CMakeCache.txt
	cmake --build --preset native --target $(NATIVE_TARGETS)

# Always asked, but the page rebuilds only when ninja has actually relinked the core.
wasm: $(WASM_CORE)
$(WASM_CORE) &: build/wasm/CMakeCache.txt FORCE
	cmake --build --preset wasm

page: $(PAGE)
$(PAGE): $(PAGE_SOURCES) $(WASM_CORE) $(NODE_MODULES) | build/typecheck.stamp
	npx vite build --logLevel warn

build/typecheck.stamp: $(TS_SOURCES) $(NODE_MODULES)
	npx tsc --noEmit -p .
	@mkdir -p $(@D) && touch $@

# The host embeds the page; it waits for native so that one build runs in a folder at a time.
host: native $(PAGE)
	cmake --build --preset native

# The core's tests need only the native build; the host's read the page it embeds.
test-native: native
	ctest --preset native -L core

test-host: host
	ctest --preset native -L host

# The core's and the host's tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
# in a build folder of their own; the host's read the built page.
test-asan: build/asan/CMakeCache.txt $(PAGE)
	cmake --build --preset asan --target tillwick_core_tests tillwick_host_tests
	ctest --preset asan

test-page: $(WASM_CORE) $(NODE_MODULES)
	npx vitest run

# In a full run the page tests start once everything is built, and the browser tests once they
# are done: a compile or a browser beside them would take the CPU their time limits count on.
ifneq ($(filter test,$(MAKECMDGOALS)),)
test-page: | host $(HARNESS) print-test-host test-asan
test-browser: | test-page
endif

$(HARNESS): $(wildcard e2e/harness/*) $(PAGE_SOURCES) $(WASM_CORE) $(NODE_MODULES)
	npx vite build --config e2e/harness/vite.config.ts

# The host around the print test's page; after host, so one build runs in the folder at a time.
$(PRINT_TEST_PAGE): $(wildcard e2e/hostPrintPage/*) $(PAGE_SOURCES) $(WASM_CORE) $(NODE_MODULES)
	npx vite build --config e2e/hostPrintPage/vite.config.ts

print-test-host: host $(PRINT_TEST_PAGE)
	cmake --build --preset native --target tillwick_print_test

# Each test has a time limit of its own, so that a hung one fails by name instead of the run.
test-browser: host $(HARNESS) print-test-host
	node --test --test-concurrency=1 --test-timeout=180000 e2e/

# C++ as .clang-format says, page code as Prettier does; scripts/check-format.sh --fix formats.
check-format: $(NODE_MODULES)
	scripts/check-format.sh

clean:
	rm -rf build
