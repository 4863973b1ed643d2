# The two entry points: `make run` opens the program, `make test` runs every test;
# `make package` makes the release packages.
# Both install what is missing first and build incrementally into build/.
JOBS ?= $(shell nproc)
BUILD_TYPE ?= RelWithDebInfo

.PHONY: run test build setup bench package

setup:
	@bash scripts/setup.sh

build: setup
	@mkdir -p build && cmake -S . -B build -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) > build/configure.log || { cat build/configure.log; exit 1; }
	@cmake --build build -j $(JOBS)

run: build
	@./build/quorvane

test: build
	@cd build && ctest --output-on-failure -j $(JOBS)

bench: build
	@bash bench/run.sh

# Release packages into build/: the portable bundle (.tar.gz) and the Debian package.
package: build
	@cmake --build build --target quorvane_bundle
	@cd build && cpack -G DEB > cpack.log || { cat cpack.log; exit 1; }
	@ls build/*.deb
