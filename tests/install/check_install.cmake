# Installs the build in BUILD_DIR into PREFIX (emptied first) and checks that
# the program, its desktop entry, its icon at every size and its help pages lie
# where a Linux desktop and the installed program look for them.

cmake_minimum_required(VERSION 3.25)

foreach(variable BUILD_DIR SOURCE_DIR PREFIX)
    if(NOT ${variable})
        message(FATAL_ERROR "${variable} is not set")
    endif()
endforeach()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(
    COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

set(failures "")

# The program, runnable from the prefix's bin folder.
set(program "${PREFIX}/bin/typorama")
if(NOT EXISTS "${program}" OR IS_DIRECTORY "${program}")
    string(APPEND failures "missing program: bin/typorama\n")
else()
    execute_process(COMMAND test -x "${program}" RESULT_VARIABLE notExecutable)
    if(notExecutable)
        string(APPEND failures "bin/typorama is not executable\n")
    endif()
endif()

# The desktop entry starts the program by its name and shows its icon.
set(entry "${PREFIX}/share/applications/typorama.desktop")
if(NOT EXISTS "${entry}")
    string(APPEND failures "missing desktop entry: share/applications/typorama.desktop\n")
else()
    file(READ "${entry}" content)
    string(PREPEND content "\n")
    foreach(line "[Desktop Entry]" "Type=Application" "Name=Typorama" "Exec=typorama" "Icon=typorama")
        string(FIND "${content}" "\n${line}\n" at)
        if(at LESS 0)
            string(APPEND failures "the desktop entry lacks the line ${line}\n")
        endif()
    endforeach()
endif()

# The icon in the hicolor theme, each PNG as large as its folder says.
foreach(size 16 24 32 48 64 128 256)
    set(icon "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/typorama.png")
    if(NOT EXISTS "${icon}")
        string(APPEND failures "missing icon: share/icons/hicolor/${size}x${size}/apps/typorama.png\n")
        continue()
    endif()
    # A PNG's signature, then its IHDR chunk: width and height, 4 bytes each.
    file(READ "${icon}" signature LIMIT 8 HEX)
    file(READ "${icon}" dimensions OFFSET 16 LIMIT 8 HEX)
    math(EXPR expected "${size}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${expected}" 2 -1 expected)
    string(LENGTH "${expected}" length)
    while(length LESS 8)
        string(PREPEND expected "0")
        math(EXPR length "${length} + 1")
    endwhile()
    string(TOLOWER "${expected}${expected}" expected)
    if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT dimensions STREQUAL expected)
        string(APPEND failures "${size}x${size}/apps/typorama.png is not a ${size} x ${size} PNG\n")
    endif()
endforeach()

# The help pages, where the installed program looks: ../share/typorama/help
# beside its bin folder.
if(EXISTS "${SOURCE_DIR}/resources/help/index.html")
    if(NOT EXISTS "${PREFIX}/bin/../share/typorama/help/index.html")
        string(APPEND failures "missing help page: share/typorama/help/index.html\n")
    endif()
endif()

# Nothing but these goes into the prefix: no libraries, tests or benchmarks.
file(GLOB_RECURSE installed RELATIVE "${PREFIX}" "${PREFIX}/*")
foreach(file IN LISTS installed)
    if(NOT file MATCHES "^(bin/typorama|share/applications/typorama\\.desktop|share/icons/hicolor/[0-9]+x[0-9]+/apps/typorama\\.png|share/typorama/help/.*)$")
        string(APPEND failures "unexpected file installed: ${file}\n")
    endif()
endforeach()

file(REMOVE_RECURSE "${PREFIX}")
if(failures)
    message(FATAL_ERROR "The installed tree is not as expected:\n${failures}")
endif()
message(STATUS "Installed tree checked: ${installed}")
