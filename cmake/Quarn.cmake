# Project-wide compile settings and helpers shared by every folder.

function(quarn_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
endfunction()

# Adds C++ sources (relative to the calling folder) to the one application library.
function(quarn_sources)
  set(abs)
  foreach(f IN LISTS ARGN)
    list(APPEND abs "${CMAKE_CURRENT_SOURCE_DIR}/${f}")
  endforeach()
  target_sources(quarnlib PRIVATE ${abs})
  # The generated QML type registration includes headers by file name alone, so header names
  # must be unique across the areas.
  target_include_directories(quarnlib PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# Like quarn_sources, but the folder's headers are made visible only to the generated QML type
# registration, so a new area does not change (and rebuild) every other file of the library.
function(quarn_area_sources)
  set(abs)
  foreach(f IN LISTS ARGN)
    list(APPEND abs "${CMAKE_CURRENT_SOURCE_DIR}/${f}")
  endforeach()
  target_sources(quarnlib PRIVATE ${abs})
  set_property(GLOBAL APPEND PROPERTY QUARN_REGISTRATION_INCLUDES ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# Adds QML files (relative to the calling folder) to the Quarn QML module, flattened to their
# file names so every view is importable as a plain type of "Quarn".
function(quarn_qml)
  set(abs)
  foreach(f IN LISTS ARGN)
    set(p "${CMAKE_CURRENT_SOURCE_DIR}/${f}")
    list(APPEND abs "${p}")
  endforeach()
  # Generated rules must live in the library's own folder: collected here, added by quarn_finish().
  set_property(GLOBAL APPEND PROPERTY QUARN_QML_FILES ${abs})
endfunction()

# Adds packaged pictures and other files (relative to the calling folder) under qrc:/assets/...
function(quarn_assets)
  set(abs)
  foreach(f IN LISTS ARGN)
    list(APPEND abs "${CMAKE_CURRENT_SOURCE_DIR}/${f}")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY QUARN_ASSET_FILES ${abs})
endfunction()

# Called once in src/ after every area: adds the collected QML files and assets.
function(quarn_finish)
  get_property(qml GLOBAL PROPERTY QUARN_QML_FILES)
  get_property(assets GLOBAL PROPERTY QUARN_ASSET_FILES)
  get_property(registration_includes GLOBAL PROPERTY QUARN_REGISTRATION_INCLUDES)
  if(registration_includes)
    set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/quarnlib_qmltyperegistrations.cpp"
                                PROPERTIES INCLUDE_DIRECTORIES "${registration_includes}")
  endif()
  # Source-file properties are per folder, so they are set here, where the rules are made.
  foreach(p IN LISTS qml)
    get_filename_component(name "${p}" NAME)
    set_source_files_properties("${p}" PROPERTIES QT_RESOURCE_ALIAS "${name}")
    if(name MATCHES "^(Theme|L10n)\\.qml$")
      set_source_files_properties("${p}" PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
    endif()
  endforeach()
  foreach(p IN LISTS assets)
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}/assets" "${p}")
    set_source_files_properties("${p}" PROPERTIES QT_RESOURCE_ALIAS "${rel}")
  endforeach()
  if(qml)
    qt_target_qml_sources(quarnlib QML_FILES ${qml})
  endif()
  if(assets)
    qt_add_resources(quarnlib "quarn_assets" PREFIX "/assets" FILES ${assets})
  endif()
endfunction()

# Precompiled headers. Most of the build's time went into parsing the same Qt, QCoro and JSON
# headers again for every file; two precompiled headers hold them instead: the library's
# (src/quarn_precompiled.h) and the tests' (tests/support/test_precompiled.h), which every target
# linking quarn_testsupport reuses. GCC uses a precompiled header only where the macros it was built
# with are defined alike, so the library's stays its own (it has private definitions), and a file
# compiled with other options (another -O level) sets SKIP_PRECOMPILE_HEADERS.
option(QUARN_PCH "Precompile the external headers most files include" ON)

# For targets that link quarn_testsupport: the tests' precompiled header.
function(quarn_test_precompiled_headers target)
  if(QUARN_PCH)
    target_precompile_headers(${target} REUSE_FROM quarn_testsupport)
  endif()
endfunction()

# A target's generated mocs_compilation.cpp only compiles the moc output of the headers among its
# sources (or beside them, by the same name); without such headers it is empty, and loading the
# precompiled header into it would cost more than the rest of it. Call after the target exists.
function(quarn_skip_empty_moc_pch target)
  foreach(f IN LISTS ARGN)
    get_filename_component(abs "${f}" ABSOLUTE)
    get_filename_component(ext "${abs}" LAST_EXT)
    string(REGEX REPLACE "\\.[^.]*$" ".h" beside "${abs}")
    if(ext MATCHES "^\\.(h|hpp)$" OR EXISTS "${beside}")
      return()
    endif()
  endforeach()
  set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp"
                              PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
