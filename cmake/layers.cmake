# The code folders as libraries, one rank above the other.
#
# A folder sees only itself and the folders ranked below it: its include path is its view in the
# build folder (layers/<folder>/), real directories holding a link to every header of that
# folder and of the folders below it, so an include of a higher folder written from the root
# ("main/window_parts.h") finds no file. (A relative include, "../main/window_parts.h", is
# looked up beside the including file before the include path; scripts/check_includes refuses
# it.)
#
# Each folder makes tarnivo_<folder> of its plain units, linking only the folder's library below
# it, and, with the windows, tarnivo_<folder>_qt of its forms and Qt pieces (f_*, c_*), linking
# its own plain library and the Qt library below it. A link check per library links the whole
# library into an empty program: a call into a higher folder is an undefined reference there.

set(TARNIVO_LAYER_ROOT ${CMAKE_BINARY_DIR}/layers)

# Makes the views of FOLDERS (lowest first), one per folder, anew: a header removed from the
# tree leaves no link behind.
function(tarnivo_make_layer_views)
  file(REMOVE_RECURSE ${TARNIVO_LAYER_ROOT})
  set(seen)
  foreach(folder ${ARGN})
    file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
      ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    list(APPEND seen ${files})
    set(view ${TARNIVO_LAYER_ROOT}/${folder})
    set(dirs)
    foreach(file ${seen})
      get_filename_component(dir ${view}/${file} DIRECTORY)
      list(APPEND dirs ${dir})
    endforeach()
    list(REMOVE_DUPLICATES dirs)
    file(MAKE_DIRECTORY ${dirs})
    foreach(file ${seen})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${file} ${view}/${file} SYMBOLIC)
    endforeach()
  endforeach()
endfunction()

# Links the whole of LIB into an empty program of its own, built with everything.
function(tarnivo_link_check lib)
  add_executable(${lib}_link_check ${CMAKE_SOURCE_DIR}/cmake/link_check.cpp)
  target_link_libraries(${lib}_link_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  set_target_properties(${lib}_link_check PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/link_checks)
endfunction()

# Makes the libraries of FOLDERS (lowest first, their views made). USAGE is what the lowest
# library links and passes up (the packages and definitions of the whole core); QT_USAGE what
# the Qt libraries link; WITH_QT says whether to make them. Sets TARNIVO_TOP_LIBRARY and
# TARNIVO_TOP_QT_LIBRARY to the highest plain and Qt libraries.
function(tarnivo_add_layers)
  cmake_parse_arguments(arg "WITH_QT" "" "FOLDERS;USAGE;QT_USAGE" ${ARGN})
  set(below)
  set(below_qt)
  foreach(folder ${arg_FOLDERS})
    string(TOLOWER ${folder} name)
    set(view ${TARNIVO_LAYER_ROOT}/${folder})
    file(GLOB_RECURSE files CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h
      ${CMAKE_SOURCE_DIR}/${folder}/*.ui ${CMAKE_SOURCE_DIR}/${folder}/*.qrc)
    set(plain ${files})
    list(FILTER plain INCLUDE REGEX "\\.cpp$")
    list(FILTER plain EXCLUDE REGEX "/[fc]_[^/]*\\.cpp$")
    list(FILTER plain EXCLUDE REGEX "/main/tarnivo_main\\.cpp$")

    set(lib)
    if(plain)
      set(lib tarnivo_${name})
      add_library(${lib} STATIC ${plain})
      target_include_directories(${lib} PUBLIC ${view})
      if(below)
        target_link_libraries(${lib} PUBLIC ${below})
      else()
        target_link_libraries(${lib} PUBLIC ${arg_USAGE})
      endif()
      tarnivo_link_check(${lib})
      set(below ${lib})
    endif()

    if(arg_WITH_QT)
      set(qt_sources ${files})
      # The Qt resources go with them (gui/tarnivo.qrc: the style sheet that c_style loads).
      list(FILTER qt_sources INCLUDE REGEX "(/[fc]_[^/]*\\.(cpp|h|ui)|\\.qrc)$")
      if(qt_sources)
        set(qt_lib tarnivo_${name}_qt)
        add_library(${qt_lib} STATIC ${qt_sources})
        set_target_properties(${qt_lib} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON)
        # A part of the main window in a subfolder fills pages of forms in the folder above
        # (main/missions/ adds to main/f_main.ui): every forms' folder is searched for the form
        # of an included ui_*.h.
        set(ui_folders)
        foreach(source ${qt_sources})
          if(source MATCHES "\\.ui$")
            get_filename_component(ui_folder ${source} DIRECTORY)
            list(APPEND ui_folders ${ui_folder})
          endif()
        endforeach()
        list(REMOVE_DUPLICATES ui_folders)
        set_target_properties(${qt_lib} PROPERTIES AUTOUIC_SEARCH_PATHS "${ui_folders}")
        # The forms' generated ui_*.h, for the tests that reach a form's controls.
        target_include_directories(${qt_lib} PUBLIC ${view}
          ${CMAKE_CURRENT_BINARY_DIR}/${qt_lib}_autogen/include)
        target_link_libraries(${qt_lib} PUBLIC ${below} ${below_qt} ${arg_QT_USAGE})
        tarnivo_link_check(${qt_lib})
        set(below_qt ${qt_lib})
      endif()
    endif()
  endforeach()
  set(TARNIVO_TOP_LIBRARY ${below} PARENT_SCOPE)
  set(TARNIVO_TOP_QT_LIBRARY ${below_qt} PARENT_SCOPE)
endfunction()

# Build tests of the ranks: each case compiles one small file with a folder's own flags, from a
# target left out of the build; a case that includes a higher folder must fail for want of the
# file, the lower ones must build (they show the probe itself compiles).
# CASES: entries "folder|include|fails" or "folder|include|builds".
function(tarnivo_layer_probes)
  set(index 0)
  foreach(case ${ARGN})
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 folder)
    list(GET parts 1 include)
    list(GET parts 2 outcome)
    string(TOLOWER ${folder} name)
    math(EXPR index "${index} + 1")
    set(probe tarnivo_layer_probe_${index})
    set(source ${CMAKE_BINARY_DIR}/layer_probes/${folder}/probe_${index}.cpp)
    file(WRITE ${source} "#include \"${include}\"\n")
    add_library(${probe} OBJECT EXCLUDE_FROM_ALL ${source})
    target_link_libraries(${probe} PRIVATE tarnivo_${name})
    set(test layers.${folder}_includes_${include})
    add_test(NAME ${test} COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${probe})
    # The probes build in the one build folder, one at a time.
    set_tests_properties(${test} PROPERTIES LABELS layers RESOURCE_LOCK tarnivo_build_folder)
    if(outcome STREQUAL "fails")
      # Failing is not enough: the compiler must have found no such file (GCC's words, then
      # Clang's).
      string(REGEX REPLACE "([.+])" "[\\1]" pattern "${include}")
      set_tests_properties(${test} PROPERTIES PASS_REGULAR_EXPRESSION
        "${pattern}: No such file or directory;'${pattern}' file not found")
    endif()
  endforeach()
endfunction()
