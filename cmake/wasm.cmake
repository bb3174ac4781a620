# The WebAssembly builds (emscripten): the same objects linked twice.
#   tovrik       build-wasm/tovrik.js + tovrik.wasm, a console engine for
#                node: standard input and output, the real file system
#                (EvalFile, Parameters.txt in the working directory).
#   tovrik-web   build-wasm/engine/tovrik.js + tovrik.wasm, for a browser's
#                worker (web/tovrik-worker.js): a factory Tovrik(Module),
#                lines in through Module.tovrikInput, out through
#                Module.print, a file system in memory (FS.writeFile, then
#                EvalFile).
# Both start on the weights built in (the shipped Parameters.txt), grow
# their memory as the table asks, up to 2 GB (Hash is bounded at 1024 MB,
# as on every 32-bit build), and run one search thread: a worker's input
# arrives only when the engine yields to its event loop, which Asyncify
# allows from the search's poll (platform/wasm.cpp).
# Asyncify instruments only what it must: the functions that call the
# host's asynchronous imports directly (found by itself), and those that
# reach them through function pointers (the search's listener, the poll of
# go perft), which it is told to ignore otherwise: the way from main through
# the command loop and the search or the perft count down to the poll, and
# the wait for stop. A name inlined away is
# merely warned about; one missing here aborts the engine at its first
# poll, which the protocol test of scripts/wasm.sh meets. The names are
# those of the wasm's name section: whole signatures (a wildcard after an
# open parenthesis does not parse).
set(TOVRIK_WASM_ASYNC_FUNCTIONS
  "main"
  "commandLoop(Protocol&, Position&, Engine&)"
  "runCommand(char*, Protocol&, Position&, Engine&)"
  "handleGo(char const*, Protocol&, Position const&, Engine&)"
  "handlePerft(char const*, Protocol&, Position const&, Engine&)"
  "perftDivide(Position&, int, _IO_FILE*, PerftPoll*)"
  "unsigned long long (anonymous namespace)::countLeaves<true>(Position&, int, PerftPoll*)"
  "runSearch(Engine&, Position const&, GoParams const&)"
  "runSearchOn(SearchWorker&, Position const&, GoParams const&)"
  "deepen(SearchWorker&, int)"
  "runIteration(SearchWorker&)"
  "search(SearchWorker&, int, int, float, int, bool)"
  "quiescence(SearchWorker&, int, int, float, int)"
  "checkLimits(SearchWorker&)"
  "countNode(SearchWorker&)"
  "pollListenerInput(SearchWorker&)")
string(REPLACE ";" "\n" tovrik_async_lines "${TOVRIK_WASM_ASYNC_FUNCTIONS}")
set(TOVRIK_WASM_ASYNC_LIST ${CMAKE_BINARY_DIR}/asyncify_functions.txt)
file(GENERATE OUTPUT ${TOVRIK_WASM_ASYNC_LIST} CONTENT "${tovrik_async_lines}\n")
# WebAssembly's later features that every current browser and node run:
# float-to-integer conversion without a trap check (the search's depths are
# floats), sign extension, and bulk copies of memory (the position's copies).
set(TOVRIK_WASM_FEATURES -msign-ext -mnontrapping-fptoint -mbulk-memory)
target_compile_options(tovrik_core PUBLIC ${TOVRIK_WASM_FEATURES})
target_link_options(tovrik_core PUBLIC ${TOVRIK_WASM_FEATURES})

set(TOVRIK_WASM_PRE_JS ${CMAKE_SOURCE_DIR}/platform/wasm_input.js)
set(TOVRIK_WASM_LINK
  -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=2GB -sINITIAL_MEMORY=64MB
  -sASYNCIFY=1 -sASYNCIFY_IGNORE_INDIRECT=1 -sASYNCIFY_ADD=@${TOVRIK_WASM_ASYNC_LIST}
  -sASYNCIFY_STACK_SIZE=262144
  -sEXIT_RUNTIME=1
  --pre-js ${TOVRIK_WASM_PRE_JS})
target_link_options(tovrik PRIVATE ${TOVRIK_WASM_LINK} -sENVIRONMENT=node -sNODERAWFS=1)
set_property(TARGET tovrik APPEND PROPERTY LINK_DEPENDS ${TOVRIK_WASM_PRE_JS} ${TOVRIK_WASM_ASYNC_LIST})

add_executable(tovrik-web main.cpp)
target_link_libraries(tovrik-web tovrik_core)
target_link_options(tovrik-web PRIVATE ${TOVRIK_WASM_LINK}
  -sENVIRONMENT=web,worker -sMODULARIZE=1 -sEXPORT_NAME=Tovrik -sEXPORTED_RUNTIME_METHODS=FS)
# The linker runs node on emscripten's JavaScript optimiser, which needs
# the acorn module: Debian's node-acorn installs it where a node other
# than Debian's does not look.
if(EXISTS /usr/share/nodejs/acorn)
  set_target_properties(tovrik tovrik-web PROPERTIES
    CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
endif()
set_target_properties(tovrik-web PROPERTIES OUTPUT_NAME tovrik RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/engine
  LINK_DEPENDS "${TOVRIK_WASM_PRE_JS};${TOVRIK_WASM_ASYNC_LIST}")

# build-wasm/tovrik-node: the node engine as one program without arguments,
# for a GUI or a harness that takes a single executable.
file(WRITE ${CMAKE_BINARY_DIR}/generated/tovrik-node "#!/bin/sh\nexec node \"$(dirname \"$0\")/tovrik.js\" \"$@\"\n")
file(COPY ${CMAKE_BINARY_DIR}/generated/tovrik-node DESTINATION ${CMAKE_BINARY_DIR}
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# build-wasm/package/: the npm package for web pages (package/package.json.in,
# its README, the worker, the browser's engine), ready for npm pack. Its
# version is the engine's, year and month of the build ("id name Tovrik
# 27.1" is 27.1.0).
string(TIMESTAMP tovrik_year "%Y")
string(TIMESTAMP tovrik_month "%m")
math(EXPR tovrik_year "${tovrik_year} % 1000")
math(EXPR tovrik_month "${tovrik_month} + 0")
set(TOVRIK_PACKAGE_VERSION "${tovrik_year}.${tovrik_month}.0")
configure_file(${CMAKE_SOURCE_DIR}/package/package.json.in ${CMAKE_BINARY_DIR}/package/package.json @ONLY)
add_custom_target(wasm_package
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package/engine
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/package/README.md ${CMAKE_SOURCE_DIR}/web/tovrik-worker.js
          ${CMAKE_BINARY_DIR}/package/
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/engine/tovrik.js ${CMAKE_BINARY_DIR}/engine/tovrik.wasm
          ${CMAKE_BINARY_DIR}/package/engine/
  DEPENDS tovrik-web
  VERBATIM)
