# Helpers shared by every folder's CMakeLists.txt.
# Sources are gathered by glob so that a new file needs no edit of a list.

# The libraries compile their sources in batches of 8 (a unity build): the toolkit's headers are
# read once a batch, and a library compiles in about a third of the time. A source stays out of the
# batches where its unnamed namespace declares a name that another source's declares too (the
# compiler says which, as a conflicting declaration or a redefinition), or where it changes what
# the sources after it read (a using-directive, a toolkit macro undefined). -DTARVEK_UNITY=OFF
# compiles each source on its own.
option(TARVEK_UNITY "Compile the libraries' sources in batches" ON)
set(TARVEK_NO_UNITY
    platform/AtspiReading.cpp platform/Dialogs.cpp platform/Launcher.cpp
    main/about/frmTip.cpp main/browser/frmIEspy.cpp main/downloadstep/clsDownload.cpp
    main/download/frmDownload_Design.cpp main/handover/frmSkin2_Handover.cpp
    main/mainwindow/frmSkin2_Design.cpp main/mainwindow/frmSkin2_Lifecycle.cpp main/startup/frmStartup.cpp)

# tarvek_library(NAME DIR <folder> [EXCLUDE <regex>] LIBS <targets...> [ONE_BY_ONE])
# ONE_BY_ONE: the library's sources are compiled each on its own, not in batches.
function(tarvek_library name)
  cmake_parse_arguments(A "ONE_BY_ONE" "DIR;EXCLUDE" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${A_DIR}/*.cpp ${A_DIR}/*.h ${A_DIR}/*.qrc)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  if(A_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${A_EXCLUDE}")
  endif()
  add_library(${name} STATIC ${srcs})
  if(TARVEK_UNITY AND NOT A_ONE_BY_ONE)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
  foreach(src ${srcs})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
    if(rel IN_LIST TARVEK_NO_UNITY)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
endfunction()

# tarvek_program(NAME MAIN <main.cpp> LIBS <targets...>)
function(tarvek_program name)
  cmake_parse_arguments(A "" "MAIN" "LIBS" ${ARGN})
  add_executable(${name} ${A_MAIN})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
endfunction()

# CTest's bound of a test binary. The RUN_TIME <s> a test names is how long the binary runs, all its
# cases passing, on a machine at load 45 (about six times its time on a quiet one); CTest's bound
# adds room for two hang guards, twice the longest bound any one wait of a test may have
# (kLongestHang in tests/support/HangGuard.h, read from there). A wait that hangs, even at the
# binary's last step, so ends with its own guard's message, never with a bare "Timeout"; and a
# binary still running a minute before its bound ends itself, naming the case that ran
# (TestEnv::endBeforeTheBound). A wait bounded longer than kLongestHang breaks the rule. In the
# normal case the bounds cost nothing: they only matter when something hangs. support_bound_test
# (tests/support/bound_test.cpp) runs a hang at a binary's last step under a bound set here.
set(hang_guard ${CMAKE_SOURCE_DIR}/tests/support/HangGuard.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${hang_guard})
file(STRINGS ${hang_guard} longest_hang REGEX "kLongestHang\\{[0-9]+\\}")
string(REGEX REPLACE ".*kLongestHang\\{([0-9]+)\\}.*" "\\1" TARVEK_LONGEST_HANG "${longest_hang}")
if(NOT TARVEK_LONGEST_HANG MATCHES "^[0-9]+$")
  message(FATAL_ERROR "kLongestHang{<seconds>} not found in ${hang_guard}")
endif()
math(EXPR TARVEK_HANG_ROOM "2 * ${TARVEK_LONGEST_HANG}")

# tarvek_test_bound(<test> <run time at load 45, s>): the test's bound by the rule above, and the
# bound in its environment for the binary's own end a minute before it. The run time is also the
# test's cost, so that CTest starts the longest binaries first (before it has timed a run of its own).
function(tarvek_test_bound name runtime)
  math(EXPR bound "${runtime} + ${TARVEK_HANG_ROOM}")
  # Every test passes here: one whose cases all skipped ends with 77 (tests/support/TestMain.cpp)
  # and shows as skipped, not passed.
  set_tests_properties(${name} PROPERTIES TIMEOUT ${bound} COST ${runtime} SKIP_RETURN_CODE 77)
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "TARVEK_TEST_BOUND=${bound}")
endfunction()

# tarvek_test_parts(<name> <parts> <command...>): registers the test binary's cases as the one test
# <name> where <parts> is empty, else as several tests that run side by side, one for each
# <part>=<gtest filter> of <parts> as <name>_<part>, and <name>_rest for every case no part names
# (a case added later is never left out). Each has the environment, labels and bound that the
# caller sets on the tests named in TARVEK_PARTS (set here).
function(tarvek_test_parts name parts)
  if(NOT parts)
    add_test(NAME ${name} COMMAND ${ARGN})
    set(TARVEK_PARTS ${name} PARENT_SCOPE)
    return()
  endif()
  set(tests "")
  set(taken "")
  foreach(part ${parts})
    string(FIND "${part}" "=" at)
    if(at LESS 1)
      message(FATAL_ERROR "${name}: a part is <name>=<gtest filter>, not ${part}")
    endif()
    string(SUBSTRING "${part}" 0 ${at} suffix)
    math(EXPR from "${at} + 1")
    string(SUBSTRING "${part}" ${from} -1 filter)
    add_test(NAME ${name}_${suffix} COMMAND ${ARGN} --gtest_filter=${filter})
    list(APPEND tests ${name}_${suffix})
    string(APPEND taken ":${filter}")
  endforeach()
  string(SUBSTRING "${taken}" 1 -1 taken)
  add_test(NAME ${name}_rest COMMAND ${ARGN} --gtest_filter=-${taken})
  list(APPEND tests ${name}_rest)
  set(TARVEK_PARTS ${tests} PARENT_SCOPE)
endfunction()

# tarvek_test_sources(<target> [PRINTERS] <sources...>): a test binary's own code is compiled for
# debugging (-Og) rather than for speed, in about two thirds of the time: the code under test, in the
# libraries, is built as the programs are. PRINTERS: its sources get the printers of Qt values
# (the sources moc makes for it need not, and compile in a moment without them).
function(tarvek_test_sources target)
  cmake_parse_arguments(A "PRINTERS" "" "" ${ARGN})
  target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Og>)
  if(NOT A_PRINTERS)
    return()
  endif()
  foreach(src ${A_UNPARSED_ARGUMENTS})
    if(src MATCHES "\\.cpp$")
      set_property(SOURCE ${src} APPEND PROPERTY COMPILE_OPTIONS -include ${CMAKE_SOURCE_DIR}/tests/support/QtPrinters.h)
    endif()
  endforeach()
endfunction()

# tarvek_test(NAME SOURCES <files...> LIBS <targets...> [LABELS <labels>] [RUN_TIME <s>] [ENV <VAR=value>...]
#             [PARTS <part>=<gtest filter>...])
# Every test binary runs offscreen with its own temporary config, data and runtime folders
# (made by tests/support/TestMain.cpp); ENV adds to its environment or overrides it. RUN_TIME: its
# run time at load 45 (above), 300 s unless given; with PARTS, of its longest part (tarvek_test_parts).
function(tarvek_test name)
  cmake_parse_arguments(A "" "RUN_TIME" "SOURCES;LIBS;LABELS;ENV;PARTS" ${ARGN})
  if(A_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tarvek_test(${name}): unknown arguments ${A_UNPARSED_ARGUMENTS}")
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE tarvek_testsupport ${A_LIBS})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  tarvek_test_sources(${name} PRINTERS ${A_SOURCES})
  tarvek_test_parts(${name} "${A_PARTS}" ${name})
  if(NOT A_RUN_TIME)
    set(A_RUN_TIME 300)
  endif()
  set(env "QT_QPA_PLATFORM=offscreen;TARVEK_PROGRAM_DIR=${CMAKE_BINARY_DIR}/bin;QTWEBENGINE_DISABLE_SANDBOX=1")
  list(APPEND env ${A_ENV})
  foreach(test ${TARVEK_PARTS})
    set_tests_properties(${test} PROPERTIES ENVIRONMENT "${env}")
    tarvek_test_bound(${test} ${A_RUN_TIME})
    if(A_LABELS)
      set_tests_properties(${test} PROPERTIES LABELS "${A_LABELS}")
    endif()
  endforeach()
endfunction()

# tarvek_resources(TARGET <target> DIR <folder> PREFIX <prefix>)
# Bundles every file below DIR as a Qt resource under :/<prefix>/.
function(tarvek_resources target)
  cmake_parse_arguments(A "" "DIR;PREFIX" "" ${ARGN})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${A_DIR}/*)
  if(files)
    qt_add_resources(${target} "${target}_res" PREFIX "/${A_PREFIX}" BASE ${A_DIR}
                     FILES ${files})
  endif()
endfunction()

# tarvek_x11_test(<name> SOURCES <files> LIBS <targets> [ENV <VAR=value>...] [RUN_TIME <s>] [OWN_MAIN]
#                 [SCREENS <WxH[@dpi]>...] [SESSION_BUS] [PARTS <part>=<gtest filter>...])
# An integration test on a private X display of its own (xvfb-run; the server never resets, so a
# program connecting as the last client leaves is not refused), a screen of 1280x1024, with a
# private session bus too (dbus-run-session) for SESSION_BUS, as a desktop session has. Without
# OWN_MAIN it links the test support main, as tarvek_test does. With SCREENS it runs once on a
# screen of each size given, at the font resolution given after an @ (QT_FONT_DPI), as the tests
# <name>_<W>x<H>[_<dpi>dpi]. RUN_TIME: its run time at load 45, 300 s unless given. PARTS: its cases
# as several tests on displays of their own (on each screen), as tarvek_test_parts registers them;
# RUN_TIME is then that of its longest part.
function(tarvek_x11_test name)
  cmake_parse_arguments(A "OWN_MAIN;SESSION_BUS" "RUN_TIME" "SOURCES;LIBS;ENV;SCREENS;PARTS" ${ARGN})
  if(A_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tarvek_x11_test(${name}): unknown arguments ${A_UNPARSED_ARGUMENTS}")
  endif()
  add_executable(${name} ${A_SOURCES})
  if(A_OWN_MAIN)
    target_link_libraries(${name} PRIVATE ${A_LIBS})
    target_compile_options(${name} PRIVATE -Wall -Wextra)
    tarvek_test_sources(${name})
  else()
    target_link_libraries(${name} PRIVATE tarvek_testsupport ${A_LIBS})
    target_compile_options(${name} PRIVATE -Wall -Wextra)
    tarvek_test_sources(${name} PRINTERS ${A_SOURCES})
  endif()
  if(NOT A_RUN_TIME)
    set(A_RUN_TIME 300)
  endif()
  list(APPEND A_ENV "TARVEK_PROGRAM_DIR=${CMAKE_BINARY_DIR}/bin")
  set(bus "")
  if(A_SESSION_BUS)
    set(bus dbus-run-session --)
    list(APPEND A_ENV "TARVEK_TEST_BUS=private")
  endif()
  # Without SCREENS, the one screen of 1280x1024 under the binary's own name.
  set(screens ${A_SCREENS})
  if(NOT screens)
    set(screens 1280x1024)
  endif()
  foreach(screen ${screens})
    string(REPLACE "@" ";" parts "${screen}")
    list(GET parts 0 size)
    set(env ${A_ENV})
    set(test ${name})
    if(A_SCREENS)
      set(test ${name}_${size})
    endif()
    list(LENGTH parts count)
    if(count GREATER 1)
      list(GET parts 1 dpi)
      list(APPEND env "QT_FONT_DPI=${dpi}")
      set(test ${test}_${dpi}dpi)
    endif()
    tarvek_test_parts(${test} "${A_PARTS}" ${bus} xvfb-run -a -s "-noreset -screen 0 ${size}x24" $<TARGET_FILE:${name}>)
    foreach(part ${TARVEK_PARTS})
      set_tests_properties(${part} PROPERTIES ENVIRONMENT "${env}" LABELS integration)
      tarvek_test_bound(${part} ${A_RUN_TIME})
    endforeach()
  endforeach()
endfunction()
