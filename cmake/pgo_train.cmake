# The training step of the profile-guided build (TOVRIK_PGO in CMakeLists.txt),
# run as `cmake -P`: builds the instrumented engine in TRAIN with the same
# compiler and target choices, runs the bench in it and leaves the profile
# in OUT (clang: the merged .profdata; g++: a stamp beside TRAIN/profile,
# where the counts themselves are). A cross build (TOOLCHAIN) runs the
# bench through EMULATOR, a list such as "wine"; EXE is the engine's file.
foreach(var SOURCE TRAIN OUT CXX CLANG ARCH POPCNT BIT32 EXE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "pgo_train.cmake: ${var} not given")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "PGO training: failed (${rc}): ${ARGV}")
  endif()
endfunction()

# The outer build's make flags would steer this nested build.
unset(ENV{MAKEFLAGS})
unset(ENV{MFLAGS})
set(toolchain "")
if(TOOLCHAIN)
  set(toolchain -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
endif()
run(${CMAKE_COMMAND} --no-warn-unused-cli -S ${SOURCE} -B ${TRAIN} -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_CXX_COMPILER=${CXX} ${toolchain}
    -DTOVRIK_PGO=OFF -DTOVRIK_PGO_STAGE=generate -DTOVRIK_TESTS=OFF
    -DTOVRIK_ARCH=${ARCH} -DTOVRIK_POPCNT=${POPCNT} -DTOVRIK_32BIT=${BIT32})
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
if(cores GREATER 4)
  set(cores 4)
endif()
run(${CMAKE_COMMAND} --build ${TRAIN} --parallel ${cores} --target tovrik)

# Counts of an earlier run would add up with this one's.
file(REMOVE_RECURSE ${TRAIN}/profile)
file(REMOVE ${OUT})
execute_process(COMMAND ${EMULATOR} ${TRAIN}/${EXE} bench WORKING_DIRECTORY ${SOURCE}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
string(REGEX MATCH "Nodes searched: [0-9]+" nodes "${out}${err}")
if(NOT rc EQUAL 0 OR NOT nodes)
  message(FATAL_ERROR "PGO training: the bench failed (${rc}):\n${out}${err}")
endif()
message(STATUS "PGO training bench: ${nodes}")

if(CLANG)
  file(GLOB raw ${TRAIN}/profile/*.profraw)
  if(NOT raw)
    message(FATAL_ERROR "PGO training: the bench wrote no profile under ${TRAIN}/profile")
  endif()
  run(${PROFDATA} merge -output=${OUT} ${raw})
else()
  file(GLOB_RECURSE counts ${TRAIN}/profile/*.gcda)
  if(NOT counts)
    message(FATAL_ERROR "PGO training: the bench wrote no profile under ${TRAIN}/profile")
  endif()
  file(TOUCH ${OUT})
endif()
