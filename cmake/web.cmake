# The web page's build: emscripten compiles the same sources in a build tree of its own,
# ${CMAKE_BINARY_DIR}/web, after the native build has rendered the music. It is part of
# every build where emscripten is installed (tools/packages/web.txt); without it the
# native build goes on alone and the web tests are left out.
option(TRIVELO_WEB "Build the web page where emscripten is installed" ON)
if(NOT TRIVELO_WEB)
    return()
endif()
find_program(TRIVELO_EMCMAKE emcmake)
find_program(TRIVELO_NODE node)
if(NOT TRIVELO_EMCMAKE OR NOT TRIVELO_NODE)
    # In CI a missing compiler is a fault of the install step, not a reason to test less.
    if(DEFINED ENV{CI} AND TRIVELO_TESTS)
        message(FATAL_ERROR "the web page needs emscripten and node (tools/packages/web.txt)")
    endif()
    message(STATUS "web page skipped: it needs emscripten and node (tools/packages/web.txt)")
    return()
endif()

include(ExternalProject)
set(TRIVELO_WEB_BUILD "${CMAKE_BINARY_DIR}/web")
# Debian's emscripten finds its node modules only through NODE_PATH.
set(_web_env ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
ExternalProject_Add(trivelo_web
    SOURCE_DIR "${PROJECT_SOURCE_DIR}"
    BINARY_DIR "${TRIVELO_WEB_BUILD}"
    CONFIGURE_COMMAND ${_web_env} ${TRIVELO_EMCMAKE} ${CMAKE_COMMAND} -S "${PROJECT_SOURCE_DIR}" -B "${TRIVELO_WEB_BUILD}"
        -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRIVELO_WERROR=${TRIVELO_WERROR}
        "-DTRIVELO_NATIVE_BUILD=${CMAKE_BINARY_DIR}"
    BUILD_COMMAND ${_web_env} ${CMAKE_COMMAND} --build "${TRIVELO_WEB_BUILD}"
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON)
# The renders are made by tools/render-fragments, which the top-level list adds later: it
# names that dependency once the target exists.
# `cmake --build build --target web-bundle`: the static page as one archive,
# build/web/trivelo-web.tar.gz (hosts/web/CMakeLists.txt makes it).
add_custom_target(web-bundle
    COMMAND ${_web_env} ${CMAKE_COMMAND} --build "${TRIVELO_WEB_BUILD}" --target trivelo_web_bundle
    COMMAND ${CMAKE_COMMAND} -E echo "the page's archive: ${TRIVELO_WEB_BUILD}/trivelo-web.tar.gz"
    DEPENDS trivelo_web VERBATIM)
