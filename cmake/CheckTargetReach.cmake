# Fails when one of TARGETS depends, directly or through other targets, on FORBIDDEN.
#
#   cmake -DTARGETS=a;b -DFORBIDDEN=Qt6::Widgets
#         (-DDOT_FILE=graph.dot | -DSOURCE_DIR=src -DSCRATCH_DIR=dir -DGENERATOR=Ninja)
#         -P CheckTargetReach.cmake
#
# Reads the dependency graph CMake's --graphviz writes. Without DOT_FILE the project is configured
# afresh in SCRATCH_DIR to write it, so the build tree under test is never touched.

cmake_minimum_required(VERSION 3.25)

if(NOT DOT_FILE)
    file(REMOVE_RECURSE "${SCRATCH_DIR}")
    file(MAKE_DIRECTORY "${SCRATCH_DIR}")
    # One graph of the whole project is all this needs.
    file(WRITE "${SCRATCH_DIR}/CMakeGraphVizOptions.cmake"
        "set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)\nset(GRAPHVIZ_GENERATE_DEPENDERS FALSE)\n")
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${SCRATCH_DIR}" -G "${GENERATOR}"
                "--graphviz=${SCRATCH_DIR}/targets.dot" ${CONFIGURE_OPTIONS}
        RESULT_VARIABLE configured
        OUTPUT_VARIABLE log
        ERROR_VARIABLE log)
    if(NOT configured EQUAL 0)
        message(FATAL_ERROR "Configuring for the target graph failed:\n${log}")
    endif()
    set(DOT_FILE "${SCRATCH_DIR}/targets.dot")
endif()

file(STRINGS "${DOT_FILE}" lines)
set(nodes "")
foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*\"([^\"]+)\" -> \"([^\"]+)\"")
        list(APPEND "next_${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
    elseif(line MATCHES "^[ \t]*\"([^\"]+)\" \\[ *label *= *\"([^\"]+)\"")
        set("label_${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
        set("node_${CMAKE_MATCH_2}" "${CMAKE_MATCH_1}")
        list(APPEND nodes "${CMAKE_MATCH_1}")
    endif()
endforeach()
if(NOT nodes)
    message(FATAL_ERROR "No targets in ${DOT_FILE}")
endif()

set(failed FALSE)
foreach(target IN LISTS TARGETS)
    if(NOT DEFINED "node_${target}")
        message(SEND_ERROR "${target} is not in the target graph")
        set(failed TRUE)
        continue()
    endif()
    # Walk the graph breadth-first, remembering how each node was reached to name the path.
    set(queue "${node_${target}}")
    set(seen "${node_${target}}")
    unset(found)
    while(queue)
        list(POP_FRONT queue node)
        if("${label_${node}}" STREQUAL "${FORBIDDEN}")
            set(found "${node}")
            break()
        endif()
        foreach(next IN LISTS "next_${node}")
            if(NOT next IN_LIST seen)
                list(APPEND seen "${next}")
                list(APPEND queue "${next}")
                set("from_${next}" "${node}")
            endif()
        endforeach()
    endwhile()
    if(DEFINED found)
        set(path "${label_${found}}")
        set(node "${found}")
        while(DEFINED "from_${node}")
            set(node "${from_${node}}")
            string(PREPEND path "${label_${node}} -> ")
        endwhile()
        # One line, unwrapped, for whoever reads the log.
        message(STATUS "${target} depends on ${FORBIDDEN}: ${path}")
        set(failed TRUE)
    else()
        message(STATUS "${target} does not depend on ${FORBIDDEN}")
    endif()
    foreach(node IN LISTS seen)
        unset("from_${node}")
    endforeach()
endforeach()
if(failed)
    message(FATAL_ERROR "Target graph check failed")
endif()
