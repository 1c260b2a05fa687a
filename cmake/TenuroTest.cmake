# tenuro_add_test(<name> SOURCES <files...> LIBS <targets...>)
# Every test runs on the offscreen platform with private XDG folders, so nothing
# touches the developer's own settings or display.
function(tenuro_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
    target_compile_definitions(${name} PRIVATE
        TENURO_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
        TENURO_BODS_DATA_DIR="${TENURO_BODS_DATA_DIR}")
    add_test(NAME ${name} COMMAND ${name})
    set(xdg "${CMAKE_BINARY_DIR}/test-home/${name}")
    file(MAKE_DIRECTORY "${xdg}/config" "${xdg}/runtime")
    file(CHMOD "${xdg}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    set_tests_properties(${name} PROPERTIES
        TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${xdg}/config;XDG_RUNTIME_DIR=${xdg}/runtime;QT_LOGGING_RULES=qt.qpa.*=false")
endfunction()
