# Creates each program-folder database from its schema script when the file is missing,
# so that a developer's data survives a rebuild.
file(MAKE_DIRECTORY ${BIN_DIR})
set(pairs "main.sql=TARNIVO.MDB" "commune.sql=INSEE.MDB" "matrix.sql=ORVANE_MATRIX.MDB")
foreach(pair ${pairs})
  string(REPLACE "=" ";" parts ${pair})
  list(GET parts 0 script)
  list(GET parts 1 db)
  if(NOT EXISTS ${BIN_DIR}/${db} AND EXISTS ${SCHEMA_DIR}/${script})
    execute_process(COMMAND ${SQLITE3} -bail -cmd "PRAGMA journal_mode=WAL" ${BIN_DIR}/${db}.part
      INPUT_FILE ${SCHEMA_DIR}/${script} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      file(REMOVE ${BIN_DIR}/${db}.part)
      message(FATAL_ERROR "Cannot create ${db}: ${err}")
    endif()
    set(DB_PART ${BIN_DIR}/${db}.part)
    # A data-filling script of the same name runs after the schema (e.g. the communes).
    get_filename_component(stem ${script} NAME_WE)
    if(EXISTS ${SCHEMA_DIR}/${stem}.fill.cmake)
      include(${SCHEMA_DIR}/${stem}.fill.cmake)
    endif()
    file(RENAME ${BIN_DIR}/${db}.part ${BIN_DIR}/${db})
  endif()
endforeach()
