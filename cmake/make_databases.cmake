# Creates each program-folder database from its schema script when the file is missing, so that
# a developer's data survives a rebuild, and brings a kept one up to its schema. A database that
# the build fills wholly (one with a data-filling script of the same name, e.g. the communes)
# holds no data of its own: it is made again when its schema or filling script is newer than it. A new database also gets
# the reference rows of its <schema>.reference.sql, when there is one.
file(MAKE_DIRECTORY ${BIN_DIR})

# Brings a database to the last numbered step of its schema: <stem>.<n>.sql brings version n-1
# (PRAGMA user_version; 0, a database made before the versions were numbered, is the first) to n,
# in a transaction of its own that also sets the version, so that a failed step leaves nothing.
function(apply_schema_steps db stem)
  execute_process(COMMAND ${SQLITE3} ${db} "PRAGMA user_version"
    OUTPUT_VARIABLE version RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "Cannot read the schema version of ${db}: ${err}")
  endif()
  if(version LESS 1)
    set(version 1)
  endif()
  math(EXPR next "${version} + 1")
  while(EXISTS ${SCHEMA_DIR}/${stem}.${next}.sql)
    file(READ ${SCHEMA_DIR}/${stem}.${next}.sql step)
    file(WRITE ${db}.step "BEGIN;\n${step}\n;PRAGMA user_version = ${next};\nCOMMIT;\n")
    execute_process(COMMAND ${SQLITE3} -bail ${db}
      INPUT_FILE ${db}.step RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
    file(REMOVE ${db}.step)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "Cannot bring ${db} to version ${next} of its schema (${stem}.${next}.sql): ${err}")
    endif()
    math(EXPR next "${next} + 1")
  endwhile()
endfunction()
set(pairs "main.sql=TARNIVO.MDB" "commune.sql=INSEE.MDB" "matrix.sql=ORVANE_MATRIX.MDB")
foreach(pair ${pairs})
  string(REPLACE "=" ";" parts ${pair})
  list(GET parts 0 script)
  list(GET parts 1 db)
  get_filename_component(stem ${script} NAME_WE)
  set(fill ${SCHEMA_DIR}/${stem}.fill.cmake)
  set(make_it FALSE)
  if(NOT EXISTS ${BIN_DIR}/${db})
    set(make_it TRUE)
  elseif(EXISTS ${fill})
    if(${SCHEMA_DIR}/${script} IS_NEWER_THAN ${BIN_DIR}/${db} OR ${fill} IS_NEWER_THAN ${BIN_DIR}/${db})
      set(make_it TRUE)
    endif()
  endif()
  if(NOT make_it AND NOT EXISTS ${fill} AND EXISTS ${SCHEMA_DIR}/${script})
    # A database kept from an earlier build takes the tables, indexes and triggers its schema has
    # gained since: every statement of a schema script is "IF NOT EXISTS".
    execute_process(COMMAND ${SQLITE3} -bail ${BIN_DIR}/${db}
      INPUT_FILE ${SCHEMA_DIR}/${script} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "Cannot bring ${db} up to its schema: ${err}")
    endif()
  endif()
  if(make_it AND EXISTS ${SCHEMA_DIR}/${script})
    file(REMOVE ${BIN_DIR}/${db}.part)
    execute_process(COMMAND ${SQLITE3} -bail -cmd "PRAGMA journal_mode=WAL" ${BIN_DIR}/${db}.part
      INPUT_FILE ${SCHEMA_DIR}/${script} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      file(REMOVE ${BIN_DIR}/${db}.part)
      message(FATAL_ERROR "Cannot create ${db}: ${err}")
    endif()
    set(DB_PART ${BIN_DIR}/${db}.part)
    set(reference ${SCHEMA_DIR}/${stem}.reference.sql)
    if(EXISTS ${reference})
      execute_process(COMMAND ${SQLITE3} -bail ${DB_PART}
        INPUT_FILE ${reference} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
      if(NOT rc EQUAL 0)
        file(REMOVE ${DB_PART})
        message(FATAL_ERROR "Cannot fill the reference rows of ${db}: ${err}")
      endif()
    endif()
    if(EXISTS ${fill})
      include(${fill})
    endif()
    # The owner's only: the settings and accounts live there.
    file(CHMOD ${BIN_DIR}/${db}.part PERMISSIONS OWNER_READ OWNER_WRITE)
    # The journal of a replaced file must not be replayed into the new one.
    file(REMOVE ${BIN_DIR}/${db}-wal ${BIN_DIR}/${db}-shm)
    file(RENAME ${BIN_DIR}/${db}.part ${BIN_DIR}/${db})
  endif()
  if(EXISTS ${BIN_DIR}/${db})
    apply_schema_steps(${BIN_DIR}/${db} ${stem})
  endif()
endforeach()
