# The web page: build-web/kelvora.html, one file that holds the program as
# WebAssembly, its JavaScript, the font's glyphs and the page. The race
# code, the console, the renderer and the log compile as they are; what the
# page has no C library or files for is generated at build time by the
# native build's tools (web/native.cmake): the CP932 tables and the glyphs.
# Beside it, for a page served over the web: its manifest, its icons and
# the service worker that keeps it for use offline.

set(KELVORA_HOST_TOOLS "" CACHE PATH "The native build folder holding kelvora_cp932_table and kelvora_glyph_table")
set(web_icon_sizes 192 576)
set(host_files kelvora_cp932_table kelvora_glyph_table)
foreach(size ${web_icon_sizes})
  list(APPEND host_files web-icons/${size}x${size}/apps/kelvora.png)
endforeach()
foreach(file ${host_files})
  if(NOT EXISTS ${KELVORA_HOST_TOOLS}/${file})
    message(FATAL_ERROR "no ${KELVORA_HOST_TOOLS}/${file}: build it in the native build first (make web does)")
  endif()
endforeach()

set(web_generated ${CMAKE_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${web_generated})
add_custom_command(OUTPUT ${web_generated}/cp932_tables.cpp
  COMMAND ${KELVORA_HOST_TOOLS}/kelvora_cp932_table ${web_generated}/cp932_tables.cpp
  DEPENDS ${KELVORA_HOST_TOOLS}/kelvora_cp932_table VERBATIM)
add_custom_command(OUTPUT ${web_generated}/glyph_tables.cpp
  COMMAND ${KELVORA_HOST_TOOLS}/kelvora_glyph_table ${web_generated}/glyph_tables.cpp
  DEPENDS ${KELVORA_HOST_TOOLS}/kelvora_glyph_table VERBATIM)

# CP932 from the tables instead of iconv.
get_target_property(console_web_sources kelvora_console SOURCES)
list(REMOVE_ITEM console_web_sources ${kelvora_src}/console/cp932.cpp)
set_property(TARGET kelvora_console PROPERTY SOURCES ${console_web_sources}
  ${kelvora_src}/console/web/cp932.cpp ${kelvora_src}/console/web/cp932_tables.h ${web_generated}/cp932_tables.cpp)
kelvora_check_includes(kelvora_console console console/web)

# The renderer with the glyphs compiled in instead of read with FreeType.
kelvora_folder_sources(render_sources render)
list(REMOVE_ITEM render_sources ${kelvora_src}/render/font.cpp)
add_library(kelvora_render STATIC ${render_sources}
  ${kelvora_src}/render/web/font.cpp ${kelvora_src}/render/web/glyph_tables.h ${web_generated}/glyph_tables.cpp)
target_link_libraries(kelvora_render PUBLIC kelvora_console)
kelvora_check_includes(kelvora_render console render render/web)

kelvora_folder_sources(web_sources web)
add_library(kelvora_web_platform STATIC ${web_sources})
target_link_libraries(kelvora_web_platform PUBLIC kelvora_render kelvora_console)
kelvora_check_includes(kelvora_web_platform console render web)

add_executable(kelvora_web ${kelvora_src}/app/web/main.cpp ${kelvora_src}/app/web/report_pages.cpp
  ${kelvora_src}/app/web/report_pages.h ${kelvora_src}/app/chosen_program.cpp)
set_target_properties(kelvora_web PROPERTIES OUTPUT_NAME kelvora SUFFIX .html)
target_link_libraries(kelvora_web PRIVATE kelvora_raceflow kelvora_report kelvora_results kelvora_totals kelvora_racelog
  kelvora_web_platform)
kelvora_check_includes(kelvora_web app app/web cmdline console raceflow racelog render report results totals web)

# The copy between files that Emscripten's C library lacks.
target_sources(kelvora_racelog PRIVATE ${CMAKE_SOURCE_DIR}/web/compat/file_ranges.cpp)

# The page's scripts, one after the other in one scope: the core first.
set(page_scripts page.js touch.js report.js offline.js)
list(TRANSFORM page_scripts PREPEND ${CMAKE_SOURCE_DIR}/web/)
set(page_files ${CMAKE_SOURCE_DIR}/web/shell.html ${page_scripts})
set_property(TARGET kelvora_web PROPERTY LINK_DEPENDS ${page_files})
# SHELL: keeps CMake from folding the repeated --pre-js into one.
set(pre_js)
foreach(script ${page_scripts})
  list(APPEND pre_js "SHELL:--pre-js ${script}")
endforeach()
# SINGLE_FILE: the WebAssembly inlined, so the page also runs from file://.
# ASYNCIFY: the program's blocking waits give the browser its turn.
target_link_options(kelvora_web PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sSINGLE_FILE -sMINIFY_HTML=0 -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH -sEXIT_RUNTIME=0
  "-sEXPORTED_FUNCTIONS=[_main,_malloc,_free,_kelvora_palette,_kelvora_log_counts,_kelvora_kept_records,\
_kelvora_report_open,\
_kelvora_report_pass,_kelvora_report_page,_kelvora_report_totals,_kelvora_report_csv,_kelvora_report_close]"
  "-sEXPORTED_RUNTIME_METHODS=[FS,UTF8ToString,addRunDependency,removeRunDependency]"
  --shell-file ${CMAKE_SOURCE_DIR}/web/shell.html
  ${pre_js})

# The service worker names the page's build by its hash, so that a new
# build is a new worker, which takes the place of the old one's copy.
add_custom_command(TARGET kelvora_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DPAGE=$<TARGET_FILE:kelvora_web> -DTEMPLATE=${CMAKE_SOURCE_DIR}/web/service-worker.js
          -DOUTPUT=${CMAKE_BINARY_DIR}/kelvora-service-worker.js -P ${CMAKE_SOURCE_DIR}/web/service_worker.cmake
  VERBATIM)
configure_file(${CMAKE_SOURCE_DIR}/web/kelvora.webmanifest ${CMAKE_BINARY_DIR}/kelvora.webmanifest COPYONLY)
foreach(size ${web_icon_sizes})
  configure_file(${KELVORA_HOST_TOOLS}/web-icons/${size}x${size}/apps/kelvora.png
                 ${CMAKE_BINARY_DIR}/kelvora-icon-${size}.png COPYONLY)
endforeach()

# Measuring only (make web-bench): the headless race program in WebAssembly
# under Node.js, with a launcher beside it that scripts/time-processes.sh
# can time as it times the native program.
add_library(kelvora_wasm_headless_parts STATIC EXCLUDE_FROM_ALL
  ${kelvora_src}/headless/headless_platform.cpp
  ${kelvora_src}/realtime/real_clock.cpp ${kelvora_src}/realtime/signal_flags.cpp ${kelvora_src}/app/options.cpp)
target_link_libraries(kelvora_wasm_headless_parts PUBLIC kelvora_console kelvora_cmdline)
add_executable(kelvora_wasm_headless EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/wasm_headless_main.cpp)
set_target_properties(kelvora_wasm_headless PROPERTIES OUTPUT_NAME kelvora-headless SUFFIX .js)
target_link_libraries(kelvora_wasm_headless PRIVATE kelvora_raceflow kelvora_wasm_headless_parts)
target_link_options(kelvora_wasm_headless PRIVATE -sSINGLE_FILE -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH
  -sEXIT_RUNTIME=1 "-sEXPORTED_RUNTIME_METHODS=[FS]" --pre-js ${CMAKE_SOURCE_DIR}/bench/wasm_headless_pre.js)
file(WRITE ${CMAKE_BINARY_DIR}/kelvora-headless "#!/bin/sh\nexec node \"$(dirname \"$0\")/kelvora-headless.js\" \"$@\"\n")
file(CHMOD ${CMAKE_BINARY_DIR}/kelvora-headless PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
     GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
