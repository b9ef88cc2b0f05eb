# Fills TBINSEE of the commune database being made (DB_PART) with the French postal codes
# of the npm package codes-postaux, which scripts/setup installs under CACHE_DIR.
# COMMUNES_JSON may name another file of the same format (an array of objects with
# codeCommune, codePostal and libelleAcheminement).
if(NOT COMMUNES_JSON)
  set(COMMUNES_JSON ${CACHE_DIR}/npm/node_modules/codes-postaux/codes-postaux.json)
endif()

function(commune_fill_fail text)
  file(REMOVE ${DB_PART})
  message(FATAL_ERROR "Cannot fill the communes of INSEE.MDB: ${text}")
endfunction()

if(NOT EXISTS ${COMMUNES_JSON})
  commune_fill_fail("${COMMUNES_JSON} is missing; run scripts/setup, which installs the npm package codes-postaux")
endif()

# Single quotes of the path are doubled for the SQL literal.
string(REPLACE "'" "''" json_literal "${COMMUNES_JSON}")
# Overseas departments have three digits (971..989), the others two (01..95, 2A, 2B).
set(fill_sql "BEGIN;
DELETE FROM TBINSEE;
INSERT INTO TBINSEE (INSEE, ZIPCODE, DPT, CITY)
  SELECT json_extract(value, '$.codeCommune'),
         json_extract(value, '$.codePostal'),
         CASE WHEN substr(json_extract(value, '$.codeCommune'), 1, 2) IN ('97', '98')
              THEN substr(json_extract(value, '$.codeCommune'), 1, 3)
              ELSE substr(json_extract(value, '$.codeCommune'), 1, 2) END,
         json_extract(value, '$.libelleAcheminement')
  FROM json_each(readfile('${json_literal}'))
  WHERE json_extract(value, '$.codeCommune') <> ''
  ORDER BY key;
COMMIT;
SELECT count(*) FROM TBINSEE;
")
execute_process(COMMAND ${SQLITE3} -bail ${DB_PART} ${fill_sql}
  RESULT_VARIABLE fill_rc OUTPUT_VARIABLE fill_count ERROR_VARIABLE fill_err
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT fill_rc EQUAL 0)
  commune_fill_fail("${COMMUNES_JSON}: ${fill_err}")
endif()
if(NOT fill_count GREATER 0)
  commune_fill_fail("${COMMUNES_JSON} holds no commune")
endif()
message(STATUS "INSEE.MDB: ${fill_count} commune rows")
