# make run            installs what is missing, builds and starts the program
# make test           installs what is missing, builds and runs every test
# make test-sanitize  the same tests, built with AddressSanitizer and UBSan
# make bench          the benchmark table (start-up, memory, micro-benchmarks)
# make package        the Debian package, in build-package/
# make windows        the Windows build, tested under Wine, with its installer
#                     and portable archive, in build-windows/
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
PACKAGE_DIR ?= build-package
WINDOWS_DIR ?= build-windows
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# Leaks are errors too; the suppressions file names what is the toolkit's.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all deps configure build run test test-sanitize bench package windows clean

all: build

deps:
	@./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DQUIZ_WARNINGS_AS_ERRORS=ON

build: configure
	cmake --build $(BUILD_DIR) --parallel $(JOBS)

run: build
	./$(BUILD_DIR)/quiz-informatica

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel $(JOBS)

test-sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIZ_WARNINGS_AS_ERRORS=ON \
		-DQUIZ_SANITIZE=ON -DQUIZ_BUILD_BENCHMARKS=OFF
	cmake --build $(SANITIZE_DIR) --parallel $(JOBS)
	cd $(SANITIZE_DIR) && QT_QPA_PLATFORM=offscreen $(SANITIZER_ENV) \
		ctest --output-on-failure --parallel $(JOBS)

bench: build
	./$(BUILD_DIR)/bench/bench_table

# Configured for /usr, where the package installs, so that the program looks
# for the guide where the package puts its folder.
package: deps
	cmake -S . -B $(PACKAGE_DIR) -DCMAKE_BUILD_TYPE=Release -DQUIZ_WARNINGS_AS_ERRORS=ON \
		-DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF -DQUIZ_BUILD_BENCHMARKS=OFF
	cmake --build $(PACKAGE_DIR) --parallel $(JOBS)
	cd $(PACKAGE_DIR) && cpack -G DEB
	@ls -1 $(PACKAGE_DIR)/*.deb

# Cross-built with MinGW-w64; the Qt for Windows it needs is built once and
# kept in the user's cache folder (scripts/windows/build.sh).
windows:
	JOBS=$(JOBS) WINDOWS_BUILD_DIR=$(CURDIR)/$(WINDOWS_DIR) ./scripts/windows/build.sh

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(PACKAGE_DIR) $(WINDOWS_DIR)
