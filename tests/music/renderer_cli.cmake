# The renderer as a program: the same bytes on every render, and a clear message with exit
# status 2 for a bad score.
#
#   cmake -DRENDERER=<render-fragments> -DSCORE=<a good .score> -DWORK=<scratch dir> -P renderer_cli.cmake

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

foreach(run one two)
    execute_process(COMMAND "${RENDERER}" "${SCORE}" "${WORK}/${run}.pcm" RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "render ${run} of ${SCORE} failed (${rc}): ${err}")
    endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/one.pcm" "${WORK}/two.pcm" RESULT_VARIABLE same)
if(NOT same EQUAL 0)
    message(FATAL_ERROR "two renders of ${SCORE} differ")
endif()

# A good score with one bad note in it: the message names the file and the line.
file(READ "${SCORE}" text)
string(REGEX MATCHALL "\n" newlines "${text}")
list(LENGTH newlines count)
math(EXPR bad_line "${count} + 1")
file(WRITE "${WORK}/bad.score" "${text}2 bass H4 1 90\n")
execute_process(COMMAND "${RENDERER}" "${WORK}/bad.score" "${WORK}/bad.pcm" RESULT_VARIABLE rc ERROR_VARIABLE err)
set(want "bad.score:${bad_line}: unknown note 'H4'\n")
if(NOT rc EQUAL 2 OR NOT err STREQUAL want)
    message(FATAL_ERROR "bad score: exit ${rc}, message '${err}', want exit 2 and '${want}'")
endif()
if(EXISTS "${WORK}/bad.pcm")
    message(FATAL_ERROR "a bad score still wrote its output")
endif()

execute_process(COMMAND "${RENDERER}" "${WORK}/none.score" "${WORK}/none.pcm" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "^none.score: cannot open")
    message(FATAL_ERROR "missing score: exit ${rc}, message '${err}'")
endif()
file(REMOVE_RECURSE "${WORK}")
