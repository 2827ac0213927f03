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

bench: bootstrap wasm native
	@for file in bench/*.bench.mjs; do node "$$file" || exit 1; done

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
