# The WASI half's tests, registered by the web build, which makes the WASI build and a POSIX
# build of the programs beside it (web/wasi_build.cmake): every program under node's WASI
# writes the POSIX build's transcripts.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME platform.wasi_transcripts
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/test_transcripts.py
                 ${NATIVE_BUILD} ${WASI_BUILD} ${NODE_EXECUTABLE} -v)
set_tests_properties(platform.wasi_transcripts PROPERTIES LABELS "platform;wasi" TIMEOUT 300)
