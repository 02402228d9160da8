# SPDX-License-Identifier: GPL-3.0-or-later
# make run            installs what building and running need, builds and starts the program
# make test           also what the tests need; builds everything and runs every test
# make test-desktop   the same tests, run as from a desktop session's terminal
# make test-sanitize  the same tests, built with AddressSanitizer and UBSan
# make bench          also what the benchmarks need; the benchmark table
# make package        also the packaging tools; the Debian package in build-package/, checked by lintian
# make dist           the release tarball, made again byte for byte from its tag
# make source-package the Debian source package of the commit checked out, and the package
#                     built from it as Debian builds it, in build-source/, checked by lintian
# make windows        the Windows build, tested under Wine, with its installer
#                     and portable archive, in build-windows/
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
PACKAGE_DIR ?= build-package
SOURCE_PACKAGE_DIR ?= build-source
WINDOWS_DIR ?= build-windows
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# Each target installs the groups of packages it needs, those missing only.
DEPS = ./scripts/install-deps.sh

# Warnings stop the build where the project's own checks run (make test,
# make test-sanitize, and so CI), not where someone only builds the program to
# run or package it, whom a newer compiler's new warning must not stop. run,
# bench and test share $(BUILD_DIR): going from one setting to the other
# rebuilds our libraries once.
CHECKED = -DQUIZ_WARNINGS_AS_ERRORS=ON
UNCHECKED = -DQUIZ_WARNINGS_AS_ERRORS=OFF

# The tests are built only where they are run (make test, make
# test-sanitize): the groups the other targets install bring neither QtTest's
# tools nor XTest, which the tests' configure asks for.
NO_TESTS = -DBUILD_TESTING=OFF

# Leaks are errors too; the suppressions file names what is the toolkit's.
# The share rig runs servers, mounts and several writers of its own, whose
# races it measures: it runs in the checked build, where its rows' times
# are a PC's.
# The tests that move the clock preload libfaketime, which ASan must let
# come before its own runtime.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:verify_asan_link_order=0 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all deps configure build run test test-desktop test-sanitize bench package dist source-package windows clean

all: build

# What every target below installs.
deps:
	@$(DEPS) run test share bench package desktop

configure:
	@$(DEPS) run
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release $(UNCHECKED) $(NO_TESTS)

build: configure
	cmake --build $(BUILD_DIR) --parallel $(JOBS)

run: configure
	cmake --build $(BUILD_DIR) --parallel $(JOBS) --target quiz-informatica
	./$(BUILD_DIR)/quiz-informatica

test:
	@$(DEPS) run test share
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release $(CHECKED) -DBUILD_TESTING=ON
	cmake --build $(BUILD_DIR) --parallel $(JOBS)
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel $(JOBS)

# The same suite, run as from a terminal of a desktop session: DISPLAY,
# SESSION_MANAGER, DBUS_SESSION_BUS_ADDRESS, XDG_RUNTIME_DIR and
# WAYLAND_DISPLAY name a desktop of its own (scripts/ci/desktop-session.sh),
# which fails the run if a test joined its session or left a window on it.
test-desktop:
	@$(DEPS) run test desktop
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release $(CHECKED) -DBUILD_TESTING=ON
	cmake --build $(BUILD_DIR) --parallel $(JOBS)
	cd $(BUILD_DIR) && $(CURDIR)/scripts/ci/desktop-session.sh -- \
		env QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel $(JOBS)

test-sanitize:
	@$(DEPS) run test
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CHECKED) -DBUILD_TESTING=ON \
		-DQUIZ_SANITIZE=ON -DQUIZ_BUILD_BENCHMARKS=OFF -DQUIZ_BUILD_TOOLS=OFF
	cmake --build $(SANITIZE_DIR) --parallel $(JOBS)
	cd $(SANITIZE_DIR) && QT_QPA_PLATFORM=offscreen $(SANITIZER_ENV) \
		ctest --output-on-failure --parallel $(JOBS) -E '^share_rig$$'

bench:
	@$(DEPS) run bench
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release $(UNCHECKED) $(NO_TESTS) -DQUIZ_BUILD_BENCHMARKS=ON
	cmake --build $(BUILD_DIR) --parallel $(JOBS) --target bench_table
	./$(BUILD_DIR)/bench/bench_table

# A Debian package draws with the system's fonts and speaks with Qt's
# installed Italian catalogue, which it depends on, rather than copies of
# its own (the Windows build embeds them).
SYSTEM_FILES = -DQUIZ_EMBED_FONTS=OFF -DQUIZ_EMBED_QT_TRANSLATIONS=OFF

# Configured for /usr, where the package installs, so that the program looks
# for the guide where the package puts its folder. lintian fails the target
# on any error or warning; its informational tags are shown too.
package:
	@$(DEPS) run package
	cmake -S . -B $(PACKAGE_DIR) -DCMAKE_BUILD_TYPE=Release $(UNCHECKED) \
		-DCMAKE_INSTALL_PREFIX=/usr $(NO_TESTS) -DQUIZ_BUILD_BENCHMARKS=OFF -DQUIZ_BUILD_TOOLS=OFF \
		$(SYSTEM_FILES)
	cmake --build $(PACKAGE_DIR) --parallel $(JOBS)
	rm -f $(PACKAGE_DIR)/*.deb
	cd $(PACKAGE_DIR) && cpack -G DEB
	lintian --fail-on error,warning --display-info $(PACKAGE_DIR)/*.deb
	@ls -1 $(PACKAGE_DIR)/*.deb

# The upstream tarball of a release, made again byte for byte from its tag
# (scripts/dist.sh): quiz-informatica_VERSION.orig.tar.gz in $(DIST_DIR).
# TAG=HEAD makes one of the commit checked out, for a trial.
DIST_DIR ?= dist
TAG ?= v$(shell sed -n 's/^ *VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt | head -n 1)
dist:
	./scripts/dist.sh $(TAG) $(DIST_DIR)

# The source package of the commit checked out: its upstream tarball
# (scripts/dist.sh, without debian/), the tree unpacked from it with the
# commit's debian/, then dpkg-buildpackage, the tests run as debian/rules
# runs them. The groups below hold debian/control's Build-Depends (a test
# checks it). lintian's one warning left to a sponsor: the ITP bug that
# the first upload closes, whose number only the upload has.
SOURCE_PACKAGE_LINTIAN = --fail-on error,warning --display-info --pedantic \
	--suppress-tags initial-upload-closes-no-bugs
source-package:
	@$(DEPS) run test package
	rm -rf $(SOURCE_PACKAGE_DIR)
	./scripts/dist.sh HEAD $(SOURCE_PACKAGE_DIR) --unpack quiz-informatica
	cd $(SOURCE_PACKAGE_DIR)/quiz-informatica && dpkg-buildpackage -us -uc -j$(JOBS)
	lintian $(SOURCE_PACKAGE_LINTIAN) $(SOURCE_PACKAGE_DIR)/*.changes
	@ls -1 $(SOURCE_PACKAGE_DIR)/*.dsc $(SOURCE_PACKAGE_DIR)/*.tar.* $(SOURCE_PACKAGE_DIR)/*.deb

# Cross-built with MinGW-w64; the Qt for Windows it needs is built once and
# kept in the user's cache folder (scripts/windows/build.sh).
windows:
	JOBS=$(JOBS) WINDOWS_BUILD_DIR=$(CURDIR)/$(WINDOWS_DIR) ./scripts/windows/build.sh

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(PACKAGE_DIR) $(SOURCE_PACKAGE_DIR) $(WINDOWS_DIR)
