# Quick start on a fresh Debian 12 machine:
#   make run    install what is missing, build, launch Tenuro
#   make test   install what is missing, build, check formatting, run every test through CTest
#   make package        build the Debian package (build/tenuro_*.deb)
#   make install        install under CMAKE_INSTALL_PREFIX (/usr/local); PREFIX=… or DESTDIR=…

BUILD_DIR ?= build
# Optimised without debug info: debug info makes the full build about a quarter slower.
# BUILD_TYPE=RelWithDebInfo gives a build to debug or profile.
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc)
SOURCE_DIRS := frontend host tools tests bench

.PHONY: all deps configure build run test format format-check bench package install clean sanitize

all: build

deps:
	./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/host/tenuro

test: build format-check
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

format:
	find $(SOURCE_DIRS) \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format -i

format-check: deps
	find $(SOURCE_DIRS) \( -name '*.cpp' -o -name '*.h' \) -print0 \
		| xargs -0 clang-format --dry-run --Werror

# AddressSanitizer and UndefinedBehaviorSanitizer over the model, the analysis, the host and the
# tools, with their tests, in a build folder of their own.
SANITIZE_DIR ?= build-sanitize
sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
		-DTENURO_SANITIZE=ON -DTENURO_BENCH=OFF
	cmake --build $(SANITIZE_DIR) -j $(JOBS) --target sanitize-tests
	cd $(SANITIZE_DIR) && ctest --output-on-failure -j $(JOBS) -L '^(model|analysis|host|tools)$$'

bench: build
	$(BUILD_DIR)/bench/tenuro-bench --benchmark_min_time=0.1

# The package always installs under /usr, whatever prefix the build folder was configured with.
INSTALLED_TARGETS := tenuro tenuro-analyze tenuro-export

package: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(INSTALLED_TARGETS)
	cd $(BUILD_DIR) && cpack -G DEB

install: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(INSTALLED_TARGETS)
	cmake --install $(BUILD_DIR) $(if $(PREFIX),--prefix $(PREFIX))

clean:
	rm -rf $(BUILD_DIR)
