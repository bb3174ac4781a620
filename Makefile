# Thin front end to the CMake build, for the test frameworks and scripts
# that build an engine with make. CMake stays the build.
#   make                   the release engine in build/tovrik
#   make EXE=/path/name    the same, then copied to /path/name
#   make TUNING=1 ...      an engine that announces every weight as an option
#   make test              scripts/test.sh (every build and test)
#   make install PREFIX=D  engine, tools and Parameters.txt under D
#   make clean             removes build/

BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: all test install clean

# Always passed, so that a plain make after a tuning one builds the plain engine.
TUNING_FLAG = -DTOVRIK_TUNING=$(if $(filter 1,$(TUNING)),ON,OFF)

all:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(TUNING_FLAG)
	cmake --build $(BUILD) -j$(JOBS) --target tovrik
ifdef EXE
	cp $(BUILD)/tovrik "$(EXE)"
endif

test:
	JOBS=$(JOBS) scripts/test.sh

install:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j$(JOBS)
	cmake --install $(BUILD) --prefix "$(PREFIX)"

clean:
	rm -rf $(BUILD)
