# Tillwick: make run · make test · make serve · make bench
SHELL := /bin/bash
export NODE_PATH := /usr/share/nodejs
JOBS ?= $(shell nproc)

.PHONY: run serve test bench bootstrap native wasm page test-native test-page test-browser clean

# The page is embedded in the host, so it is built first.
run: bootstrap page native
	build/native/host/tillwick

serve: bootstrap page
	node scripts/serve-page.mjs

test: bootstrap page native
	$(MAKE) --no-print-directory test-native test-page test-browser

# Every bench/*.bench.mjs in one run, each printing its medians and ratios.
bench: bootstrap page
	npx vite build --config e2e/harness/vite.config.ts --logLevel warn
	cmake --preset native >/dev/null
	cmake --build --preset native -j $(JOBS) --target tillwick_bench_open
	@for benchmark in bench/*.bench.mjs; do node $$benchmark || exit 1; done

bootstrap:
	@scripts/bootstrap.sh

native:
	cmake --preset native >/dev/null
	cmake --build --preset native -j $(JOBS)

wasm:
	cmake --preset wasm >/dev/null
	cmake --build --preset wasm -j $(JOBS)

page: wasm
	npx tsc --noEmit -p .
	npx vite build --logLevel warn

test-native:
	ctest --preset native

test-page:
	npx vitest run

test-browser:
	npx vite build --config e2e/harness/vite.config.ts
	node --test --test-concurrency=1 e2e/

clean:
	rm -rf build
