# Fills TBINSEE of the commune database being made (DB_PART) with the French postal codes
# of the npm package codes-postaux, which scripts/setup installs under CACHE_DIR.
# COMMUNES_JSON may name another file of the same format (an array of objects with
# codeCommune, codePostal, nomCommune and libelleAcheminement).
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

# Rows carry the commune's own name when the label is the name as routing labels write names:
# capitals without accents, hyphens and apostrophes as blanks ("Saint-Raphaël", "SAINT RAPHAEL").
# SQLite's upper() folds ASCII only: the accented letters are folded one statement each.
set(folds "")
foreach(fold "à=A" "â=A" "ä=A" "À=A" "Â=A" "Ä=A" "ç=C" "Ç=C" "é=E" "è=E" "ê=E" "ë=E" "É=E" "È=E" "Ê=E"
             "Ë=E" "î=I" "ï=I" "Î=I" "Ï=I" "ô=O" "ö=O" "Ô=O" "Ö=O" "ù=U" "û=U" "ü=U" "Ù=U" "Û=U" "Ü=U"
             "ÿ=Y" "Ÿ=Y" "œ=OE" "Œ=OE" "æ=AE" "Æ=AE" "-= " "'= ")
  string(FIND "${fold}" "=" at)
  string(SUBSTRING "${fold}" 0 ${at} from)
  math(EXPR at "${at} + 1")
  string(SUBSTRING "${fold}" ${at} -1 to)
  string(REPLACE "'" "''" from "${from}")
  string(APPEND folds "UPDATE temp.communes SET own = replace(own, '${from}', '${to}'), routed = replace(routed, '${from}', '${to}');\n")
endforeach()

# Single quotes of the path are doubled for the SQL literal.
string(REPLACE "'" "''" json_literal "${COMMUNES_JSON}")
# Overseas departments have three digits (971..989), the others two (01..95, 2A, 2B).
# The rows of one commune code are stored with its main row first (rowid order): the one whose
# label is the commune's own name, the lowest post code first (Ajaccio's AJACCIO 20000 before
# its localities). The postal data hold only the arrondissements of Paris, Marseille and Lyon:
# the three city-wide communes are added with the post code of their first arrondissement.
set(fill_sql "BEGIN;
CREATE TEMP TABLE communes AS
  SELECT key,
         json_extract(value, '$.codeCommune') AS code,
         json_extract(value, '$.codePostal') AS zip,
         json_extract(value, '$.libelleAcheminement') AS label,
         json_extract(value, '$.nomCommune') AS own,
         json_extract(value, '$.libelleAcheminement') AS routed
  FROM json_each(readfile('${json_literal}'));
${folds}
DELETE FROM TBINSEE;
INSERT INTO TBINSEE (INSEE, ZIPCODE, DPT, CITY)
  SELECT code, zip,
         CASE WHEN substr(code, 1, 2) IN ('97', '98') THEN substr(code, 1, 3) ELSE substr(code, 1, 2) END,
         label
  FROM temp.communes
  WHERE code <> ''
  ORDER BY code, upper(routed) IS NOT upper(own), zip, key;
INSERT INTO TBINSEE (INSEE, ZIPCODE, DPT, CITY)
  SELECT column1, column2, column3, column4
  FROM (VALUES (75056, '75001', '75', 'PARIS'), (13055, '13001', '13', 'MARSEILLE'), (69123, '69001', '69', 'LYON'))
  WHERE column1 NOT IN (SELECT INSEE FROM TBINSEE);
COMMIT;
SELECT count(*) FROM temp.communes WHERE code <> '';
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
message(STATUS "INSEE.MDB: ${fill_count} commune rows of the postal data")
