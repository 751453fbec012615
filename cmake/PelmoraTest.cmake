# pelmora_add_test(NAME n SOURCES a.cpp ... LIBS lib ... [TIMEOUT s])
# One QtTest executable run by CTest; GUI tests run without a display.
function(pelmora_add_test)
    cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
    target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/common)
    target_compile_definitions(${T_NAME} PRIVATE
        SAMPLES_DIR="${PELMORA_SAMPLES_DIR}"
        TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
        BUILD_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
        SOURCE_ROOT_DIR="${CMAKE_SOURCE_DIR}")
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT
        "PELMORA_PICTURE_WORKER=$<TARGET_FILE:picture-worker>;PELMORA_RECORDS=${CMAKE_BINARY_DIR}/tests/records.sqlite;QT_QPA_PLATFORM=offscreen;QT_ENABLE_HIGHDPI_SCALING=0;QT_SCALE_FACTOR=1;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()
