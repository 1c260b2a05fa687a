# tenuro_add_test(<name> SOURCES <files...> LIBS <targets...>)
# Every test runs on the offscreen platform with private XDG folders, so nothing
# touches the developer's own settings or display. Each test is labelled with its folder
# (model, analysis, host, shell …), and with `host` as well when it links the host library;
# the tests of the model, the analysis and the host make up `make sanitize`
# (TENURO_SANITIZE_TESTS).
function(tenuro_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
    target_compile_definitions(${name} PRIVATE
        TENURO_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
        TENURO_BODS_DATA_DIR="${TENURO_BODS_DATA_DIR}")
    add_test(NAME ${name} COMMAND ${name})
    get_filename_component(layer "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
    set(labels ${layer})
    if("tenuro_host" IN_LIST T_LIBS)
        list(APPEND labels host)
    endif()
    # The tests of the command-line tools (tenuro-analyze, tenuro-export) are named after them.
    if(name MATCHES "tool$")
        list(APPEND labels tools)
    endif()
    if(layer STREQUAL "model" OR layer STREQUAL "analysis" OR "host" IN_LIST labels
            OR "tools" IN_LIST labels)
        set_property(GLOBAL APPEND PROPERTY TENURO_SANITIZE_TESTS ${name})
    endif()
    set(environment "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${xdg}/config;XDG_RUNTIME_DIR=${xdg}/runtime;QT_LOGGING_RULES=qt.qpa.*=false")
    if(TENURO_SANITIZE)
        list(APPEND environment
            "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1"
            "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0"
            "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
    endif()
    set(xdg "${CMAKE_BINARY_DIR}/test-home/${name}")
    file(MAKE_DIRECTORY "${xdg}/config" "${xdg}/runtime")
    file(CHMOD "${xdg}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    set_tests_properties(${name} PROPERTIES
        TIMEOUT 300
        LABELS "${labels}"
        ENVIRONMENT "${environment}")
endfunction()
