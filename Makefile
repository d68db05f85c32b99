# The commands of the README: `make run`, `make install` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
DEBIAN_PACKAGES = cmake g++ make pkg-config libncurses-dev libpng-dev libgtest-dev libgmock-dev \
                  libbenchmark-dev libsdl2-dev tmux libhamlib-utils nlohmann-json3-dev libpugixml-dev tzdata \
                  man-db groff-base

# Only for `make bench`: the peers measured beside the benchmarks (Debian's
# npm only where no npm command came with node).
BENCH_PACKAGES = python3 python3-dev python3-numpy python3-sgp4 python3-skyfield nodejs
BENCH_BUILD ?= build-release

# Fuzzing: clang's libFuzzer, only for `make fuzz`.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_PACKAGES = clang

.PHONY: run test build configure deps bench-deps bench install-packages clean fuzz fuzz-deps fuzz-build \
        install install-files uninstall

deps:
	@$(MAKE) --no-print-directory install-packages PACKAGES="$(DEBIAN_PACKAGES)"

bench-deps: deps
	@$(MAKE) --no-print-directory install-packages PACKAGES="$(BENCH_PACKAGES)"
	@command -v npm > /dev/null || $(MAKE) --no-print-directory install-packages PACKAGES=npm

install-packages:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    (apt-get install -y --no-install-recommends $$missing || \
	     (apt-get update && apt-get install -y --no-install-recommends $$missing)); \
	  else \
	    echo "Please install these Debian packages:$$missing"; exit 1; \
	  fi; \
	fi

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null

# Everything: the programs, the tool, the tests and (with libbenchmark-dev) the
# benchmarks.
build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The benchmarks in a Release build and the peers beside them (README, "Performance").
bench: bench-deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release > /dev/null
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target bench_orbit bench_search bench_tracking bench_passes
	@sh bench/peer_sgp4.sh $(BENCH_BUILD)/peer-sgp4
	@sh bench/peer_js.sh $(BENCH_BUILD)/peer-js
	/usr/bin/python3 bench/run_bench.py $(BENCH_BUILD) $(BENCH_ROUNDS)

# The simulated interface unit and receiver on printer port 1, SO-50's CAT file
# sent to a log in the build folder, and the PC clock set a few minutes before
# a pass of SO-50 over the example station (the example's element sets are of
# January 2018). PROGRAM=mirvalo starts MIRVALO in its own example station (its
# mode file has MIRVALO's record size).
RUN_OPTIONS = --lpt1 sim:rx=436.800/0.0005 --com1 log:$(abspath $(BUILD))/com1.log --clock 2018-01-21T13:34:00
PROGRAM ?= orvela
STATION_DIR = $(if $(filter mirvalo,$(PROGRAM)),examples/mirvalo-station,examples/station)

# Only what it runs: the program and the station data tool, no test.
run: configure
	@case "$(PROGRAM)" in orvela|mirvalo) ;; *) echo "PROGRAM is orvela or mirvalo"; exit 2;; esac
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAM) stationdata
	cd $(STATION_DIR) && ../../$(BUILD)/$(PROGRAM) $(RUN_OPTIONS)

# The programs, the tool, their manual pages, the README and the example
# stations under PREFIX (DESTDIR in front of every path when given). Every
# file installed from this build is kept in INSTALLED, which `make uninstall`
# removes again (and only those).
PREFIX ?= /usr/local
DESTDIR ?=
INSTALLED ?= $(BUILD)/installed-files.txt

# CMake's manifest names the files without DESTDIR: the list kept has it in front.
STAGE = $(abspath $(DESTDIR))

install: configure
	cmake --build $(BUILD) -j $(JOBS) --target orvela mirvalo stationdata
	@$(MAKE) --no-print-directory install-files

# The files of a build already made (the install test runs this on its own build).
install-files:
	DESTDIR="$(STAGE)" cmake --install $(BUILD) --prefix "$(PREFIX)"
	@awk -v d="$(STAGE)" 'd != "" && index($$0, d "/") != 1 { $$0 = d $$0 } { print }' \
	  $(BUILD)/install_manifest.txt | cat - $$(test -f $(INSTALLED) && echo $(INSTALLED)) | sort -u > $(INSTALLED).new
	@mv $(INSTALLED).new $(INSTALLED)

uninstall:
	@test -f $(INSTALLED) || { echo "Nothing installed from $(BUILD) ($(INSTALLED) is missing)"; exit 1; }
	cmake -DINSTALLED="$(abspath $(INSTALLED))" -P cmake/Uninstall.cmake
	@rm -f $(INSTALLED)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Every fuzz target for FUZZ_SECONDS each (make fuzz FUZZ_SECONDS=300).
fuzz: fuzz-build
	fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-deps: deps
	@$(MAKE) --no-print-directory install-packages PACKAGES="$(FUZZ_PACKAGES)"

fuzz-build: fuzz-deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTATION_FUZZ=ON > /dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
