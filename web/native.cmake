# The native side of the web page: the tools that generate its tables and
# icons at build time from this machine's C library and font, and the
# page's tests in headless Chromium, which run when the page has been built
# (make web).

add_executable(kelvora_cp932_table ${CMAKE_SOURCE_DIR}/tools/cp932_table.cpp)
target_link_libraries(kelvora_cp932_table PRIVATE kelvora_console)
kelvora_check_includes(kelvora_cp932_table console)

add_executable(kelvora_glyph_table ${CMAKE_SOURCE_DIR}/tools/glyph_table.cpp)
target_link_libraries(kelvora_glyph_table PRIVATE kelvora_render)
kelvora_check_includes(kelvora_glyph_table render)

# The page's icons for its manifest: the window's icon at 192 dots, and its
# dots made three times bigger.
set(web_icon_sizes 192 576)
set(web_icon_files)
foreach(size ${web_icon_sizes})
  list(APPEND web_icon_files ${CMAKE_BINARY_DIR}/web-icons/${size}x${size}/apps/kelvora.png)
endforeach()
add_custom_command(OUTPUT ${web_icon_files}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:make_icons>
          ${CMAKE_BINARY_DIR}/web-icons - ${web_icon_sizes}
  DEPENDS make_icons VERBATIM)
add_custom_target(kelvora_web_icons DEPENDS ${web_icon_files})

if(NOT KELVORA_TESTS)
  return()
endif()
enable_testing()
include(GoogleTest)

# The pieces only the page's build uses, tested here: its converter against
# the C library's on every character and byte pair (the web converter with
# its generated table, outside the console), and its from_chars for floats.
set(web_test_generated ${CMAKE_BINARY_DIR}/web-generated)
add_custom_command(OUTPUT ${web_test_generated}/cp932_tables.cpp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${web_test_generated}
  COMMAND kelvora_cp932_table ${web_test_generated}/cp932_tables.cpp
  DEPENDS kelvora_cp932_table VERBATIM)
add_executable(web_part_tests ${CMAKE_SOURCE_DIR}/tests/web/cp932_table_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/web/float_from_chars_test.cpp
  ${kelvora_src}/console/web/cp932.cpp ${kelvora_src}/console/utf8.cpp
  ${web_test_generated}/cp932_tables.cpp)
target_include_directories(web_part_tests PRIVATE ${kelvora_src} ${CMAKE_SOURCE_DIR}/web)
target_link_libraries(web_part_tests PRIVATE GTest::gtest_main)
gtest_discover_tests(web_part_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

# The page in headless Chromium against this build's program: on a desktop,
# on a phone, the report on a big log, and served for use offline. Each is
# skipped (77) when node, the browser or the page is missing (make web
# brings them; the test set has none of them); once, in the plain build.
if(NOT KELVORA_SANITIZE AND NOT KELVORA_FUZZ)
  foreach(part page phone report offline)
    add_test(NAME web_${part}
             COMMAND bash ${CMAKE_SOURCE_DIR}/tests/needs_tools.sh "make web" node --
                     node --test-reporter=tap ${CMAKE_SOURCE_DIR}/tests/web/${part}_test.mjs)
    set_tests_properties(web_${part} PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77
      ENVIRONMENT "KELVORA_BINARY=$<TARGET_FILE:kelvora>;KELVORA_PAGE=${CMAKE_SOURCE_DIR}/build-web/kelvora.html")
  endforeach()
endif()
