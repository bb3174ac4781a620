# Thin front end to the CMake build, for the test frameworks and scripts
# that build an engine with make. CMake stays the build.
#   make                   the release engine in build/tovrik
#   make EXE=/path/name    the same, then copied to /path/name
#   make profile-build     the profile-guided engine in build-pgo/tovrik
#                          (clang with ThinLTO where clang++ and llvm-profdata
#                          are found, else g++ with LTO; PGO_CXX=g++ picks
#                          g++); EXE= as above
#   ARCH=native            with any of these: for this machine's processor
#                          only (default portable: any x86-64 processor
#                          with the population count instruction)
#   make TUNING=1 ...      an engine that announces every weight as an option
#   make wasm              the WebAssembly engine with emscripten: for node in
#                          build-wasm/tovrik.js (+ tovrik.wasm), for a
#                          browser's worker in build-wasm/engine/, the npm
#                          package of it in build-wasm/package/
#   make web               the page in web/ (the wasm engine, npm ci, the
#                          bundle, the engine files copied into web/engine/);
#                          serve it with tools/web/serve-web.py web
#   make test              scripts/test.sh (every build and test)
#   make release           scripts/release.sh: every binary this machine can
#                          build, benched, with checksums, in dist/
#   make install PREFIX=D  engine, tools and Parameters.txt under D
#   make clean             removes build/, build-pgo/ and build-wasm/

BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
ARCH ?= portable
PGO_BUILD ?= build-pgo
WASM_BUILD ?= build-wasm
CONFIGURE = -DCMAKE_BUILD_TYPE=Release -DTOVRIK_ARCH=$(ARCH) $(TUNING_FLAG)
# The profile build prefers clang (its profile and ThinLTO gain the most),
# with the llvm-profdata of the same version.
CLANG_MAJOR := $(shell clang++ -dumpversion 2>/dev/null | cut -d. -f1)
ifneq ($(CLANG_MAJOR),)
ifneq ($(shell command -v llvm-profdata-$(CLANG_MAJOR) || command -v llvm-profdata),)
PGO_CXX ?= clang++
endif
endif

.PHONY: all profile-build wasm web test release install clean

# Always passed, so that a plain make after a tuning one builds the plain engine.
TUNING_FLAG = -DTOVRIK_TUNING=$(if $(filter 1,$(TUNING)),ON,OFF)

all:
	cmake -S . -B $(BUILD) $(CONFIGURE)
	cmake --build $(BUILD) -j$(JOBS) --target tovrik
ifdef EXE
	cp $(BUILD)/tovrik "$(EXE)"
endif

profile-build:
	$(if $(PGO_CXX),CXX=$(PGO_CXX)) cmake -S . -B $(PGO_BUILD) $(CONFIGURE) -DTOVRIK_PGO=ON
	cmake --build $(PGO_BUILD) -j$(JOBS) --target tovrik
ifdef EXE
	cp $(PGO_BUILD)/tovrik "$(EXE)"
endif

wasm:
	emcmake cmake -S . -B $(WASM_BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(WASM_BUILD) -j$(JOBS) --target tovrik tovrik-web tovrik-web-mt wasm_package

# The page's packages are installed exactly as locked (npm ci) only when
# the lock file is newer than what is installed.
web: wasm
	cd web && { [ node_modules/.package-lock.json -nt package-lock.json ] || PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund; }
	cd web && node build.mjs
	rm -rf web/engine && mkdir -p web/engine && cp $(WASM_BUILD)/engine/* web/engine/

test:
	JOBS=$(JOBS) scripts/test.sh

release:
	JOBS=$(JOBS) scripts/release.sh

install:
	cmake -S . -B $(BUILD) $(CONFIGURE)
	cmake --build $(BUILD) -j$(JOBS)
	cmake --install $(BUILD) --prefix "$(PREFIX)"

clean:
	rm -rf $(BUILD) $(PGO_BUILD) $(WASM_BUILD)
