# The WebAssembly builds (emscripten). The core is compiled twice: with
# pthreads on shared memory, and for one thread (platform/wasm.cpp says how
# each waits for input without holding its host).
#   tovrik         build-wasm/tovrik.js, .wasm, .worker.js: a console
#                  engine for node (threads): standard input and output,
#                  the real file system (EvalFile, Parameters.txt in the
#                  working directory), search threads as Threads asks.
#   tovrik-web     build-wasm/engine/tovrik.js, .wasm (one thread): for a
#                  browser's worker (web/tovrik-worker.js) on any page.
#   tovrik-web-mt  build-wasm/engine/tovrik-mt.js, .wasm, .worker.js
#                  (threads): the same where the page is cross-origin
#                  isolated (COOP and COEP headers allow shared memory).
# The browser's builds are factories (Tovrik, TovrikThreads) taking a
# Module: lines in through Module.tovrikInput.push, out through
# Module.print, a file system in memory (FS.writeFile, then EvalFile). All
# start on the weights built in (the shipped Parameters.txt) and grow their
# memory as the table asks, up to 2 GB (Hash is bounded at 1024 MB, as on
# every 32-bit build).

# WebAssembly's later features that every current browser and node run:
# float-to-integer conversion without a trap check (the search's depths are
# floats), sign extension, and bulk copies of memory (the position's copies).
set(TOVRIK_WASM_FEATURES -msign-ext -mnontrapping-fptoint -mbulk-memory)
target_compile_options(tovrik_core PUBLIC ${TOVRIK_WASM_FEATURES})
target_link_options(tovrik_core PUBLIC ${TOVRIK_WASM_FEATURES})
add_library(tovrik_core_mt STATIC ${CORE_SOURCES} ${DEFAULT_PARAMS_INC})
target_include_directories(tovrik_core_mt PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
target_compile_options(tovrik_core_mt PUBLIC ${TOVRIK_WASM_FEATURES} -pthread)
target_link_options(tovrik_core_mt PUBLIC ${TOVRIK_WASM_FEATURES} -pthread)

set(TOVRIK_WASM_MEMORY -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=2GB -sINITIAL_MEMORY=64MB -sEXIT_RUNTIME=1)
set(TOVRIK_WASM_BROWSER -sENVIRONMENT=web,worker -sMODULARIZE=1 -sEXPORTED_RUNTIME_METHODS=FS)
# main runs on a thread of its own (with the main stack, 5 MB), so that the
# host's thread stays free to hand over input. The JavaScript side reads
# memory that grows a little more slowly with threads (emscripten warns):
# only the input's writer and the output do.
set(TOVRIK_WASM_THREADS -sPROXY_TO_PTHREAD=1 -sPTHREAD_POOL_SIZE=1
  -Wno-pthreads-mem-growth "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/platform/wasm_input_threads.js")
set(TOVRIK_WASM_JS ${CMAKE_SOURCE_DIR}/platform/wasm_input.js ${CMAKE_SOURCE_DIR}/platform/wasm_input_threads.js
  ${CMAKE_SOURCE_DIR}/platform/wasm_node.js)

target_link_libraries(tovrik tovrik_core_mt)
target_link_options(tovrik PRIVATE ${TOVRIK_WASM_MEMORY} ${TOVRIK_WASM_THREADS}
  -sENVIRONMENT=node -sNODERAWFS=1 "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/platform/wasm_node.js")

add_executable(tovrik-web-mt main.cpp)
target_link_libraries(tovrik-web-mt tovrik_core_mt)
target_link_options(tovrik-web-mt PRIVATE ${TOVRIK_WASM_MEMORY} ${TOVRIK_WASM_THREADS}
  ${TOVRIK_WASM_BROWSER} -sEXPORT_NAME=TovrikThreads)

# One thread: Asyncify instruments only what it must, the functions that
# call the host's asynchronous imports directly (found by itself), and
# those that reach them through function pointers (the search's listener,
# the poll of go perft), which it is told to ignore otherwise: the way from
# main through the command loop and the search or the perft count down to
# the poll, and the wait for stop. A name inlined away is merely warned
# about; one missing here aborts the engine at its first poll on that way,
# which tests/wasm/worker_check.js meets. The names are those of the wasm's
# name section: whole signatures (a wildcard after an open parenthesis does
# not parse).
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
add_executable(tovrik-web main.cpp)
target_link_libraries(tovrik-web tovrik_core)
target_link_options(tovrik-web PRIVATE ${TOVRIK_WASM_MEMORY} ${TOVRIK_WASM_BROWSER} -sEXPORT_NAME=Tovrik
  -sASYNCIFY=1 -sASYNCIFY_IGNORE_INDIRECT=1 -sASYNCIFY_ADD=@${TOVRIK_WASM_ASYNC_LIST} -sASYNCIFY_STACK_SIZE=262144
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/platform/wasm_input.js")

set_target_properties(tovrik-web PROPERTIES OUTPUT_NAME tovrik)
set_target_properties(tovrik-web-mt PROPERTIES OUTPUT_NAME tovrik-mt)
set_target_properties(tovrik-web tovrik-web-mt PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/engine)
set_target_properties(tovrik tovrik-web tovrik-web-mt PROPERTIES LINK_DEPENDS "${TOVRIK_WASM_JS};${TOVRIK_WASM_ASYNC_LIST}")
# The linker runs node on emscripten's JavaScript optimiser, which needs
# the acorn module: Debian's node-acorn installs it where a node other
# than Debian's does not look.
if(EXISTS /usr/share/nodejs/acorn)
  set_target_properties(tovrik tovrik-web tovrik-web-mt PROPERTIES
    CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
endif()

# build-wasm/tovrik-node: the node engine as one program without arguments,
# for a GUI or a harness that takes a single executable.
file(WRITE ${CMAKE_BINARY_DIR}/generated/tovrik-node "#!/bin/sh\nexec node \"$(dirname \"$0\")/tovrik.js\" \"$@\"\n")
file(COPY ${CMAKE_BINARY_DIR}/generated/tovrik-node DESTINATION ${CMAKE_BINARY_DIR}
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# build-wasm/package/: the npm package for web pages (package/package.json.in,
# its README, the worker, the browser's engines), ready for npm pack. Its
# version is the engine's, year and month of the build ("id name Tovrik
# 27.1" is 27.1.0).
string(TIMESTAMP tovrik_year "%Y")
string(TIMESTAMP tovrik_month "%m")
math(EXPR tovrik_year "${tovrik_year} % 1000")
math(EXPR tovrik_month "${tovrik_month} + 0")
set(TOVRIK_PACKAGE_VERSION "${tovrik_year}.${tovrik_month}.0")
configure_file(${CMAKE_SOURCE_DIR}/package/package.json.in ${CMAKE_BINARY_DIR}/package/package.json @ONLY)
set(tovrik_engine_files tovrik.js tovrik.wasm tovrik-mt.js tovrik-mt.wasm tovrik-mt.worker.js)
list(TRANSFORM tovrik_engine_files PREPEND ${CMAKE_BINARY_DIR}/engine/)
add_custom_target(wasm_package
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package/engine
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/package/README.md ${CMAKE_SOURCE_DIR}/web/tovrik-worker.js
          ${CMAKE_BINARY_DIR}/package/
  COMMAND ${CMAKE_COMMAND} -E copy ${tovrik_engine_files} ${CMAKE_BINARY_DIR}/package/engine/
  DEPENDS tovrik-web tovrik-web-mt
  VERBATIM)
