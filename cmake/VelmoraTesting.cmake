# Every test is named tst_<unit>, and a second run of the same executable in another setting
# tst_<unit>_<variant>. Test executables go to <build>/tests, benchmarks to <build>/bench.

# velmora_add_gtest(NAME SOURCES ... LIBS ...): a plain GoogleTest executable (no Qt window).
function(velmora_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
endfunction()

# The environment of a QTest run: the offscreen platform (or PLATFORM), so that ctest works on a
# machine without a display, at scale factor SCALE (1 by default), plus ENV.
function(_velmora_qtest_environment out)
    cmake_parse_arguments(ARG "" "PLATFORM;SCALE" "ENV" ${ARGN})
    if(NOT ARG_PLATFORM)
        set(ARG_PLATFORM offscreen)
    endif()
    if(NOT ARG_SCALE)
        set(ARG_SCALE 1)
    endif()
    set(${out} "QT_QPA_PLATFORM=${ARG_PLATFORM};QT_SCALE_FACTOR=${ARG_SCALE};${ARG_ENV}" PARENT_SCOPE)
endfunction()

# velmora_add_qtest(NAME SOURCES ... LIBS ... [PLATFORM p] [SCALE s] [ENV ...]): a QTest
# executable.
function(velmora_add_qtest name)
    cmake_parse_arguments(ARG "" "PLATFORM;SCALE" "SOURCES;LIBS;ENV" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test Qt6::Widgets)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
    _velmora_qtest_environment(environment PLATFORM "${ARG_PLATFORM}" SCALE "${ARG_SCALE}"
        ENV "${ARG_ENV}")
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
endfunction()

# velmora_add_qtest_variant(NAME VARIANT [PLATFORM p] [SCALE s] [ENV ...]): the QTest executable
# NAME run again as NAME_VARIANT in another setting.
function(velmora_add_qtest_variant name variant)
    cmake_parse_arguments(ARG "" "PLATFORM;SCALE" "ENV" ${ARGN})
    add_test(NAME ${name}_${variant} COMMAND ${name})
    _velmora_qtest_environment(environment PLATFORM "${ARG_PLATFORM}" SCALE "${ARG_SCALE}"
        ENV "${ARG_ENV}")
    set_tests_properties(${name}_${variant} PROPERTIES ENVIRONMENT "${environment}")
endfunction()

# velmora_add_benchmark(NAME SOURCES ... LIBS ...): a Google Benchmark executable; not a test.
function(velmora_add_benchmark name)
    if(NOT VELMORA_BENCHMARKS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# velmora_e2e_tests(TEST ...): tests that run the real programs on a private X server or Wayland
# compositor. They take turns, so that several servers, window managers and programs do not
# compete for a busy machine's cores at once; their waits grow with the load (tools/e2e/session.sh).
# They carry the label e2e (`ctest -L e2e`), the only tests ./test gives a second try.
function(velmora_e2e_tests)
    set_tests_properties(${ARGN} PROPERTIES RESOURCE_LOCK velmora_display_session TIMEOUT 300)
    set_property(TEST ${ARGN} APPEND PROPERTY LABELS e2e)
endfunction()
