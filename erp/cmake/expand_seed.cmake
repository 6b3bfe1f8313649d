# Expands the day macro DT(n,HH:MM:SS) of the seed template for one backend.
# Usage: cmake -DINPUT=seed.sql.in -DOUTPUT=seed.sql -DBACKEND=postgresql|sqlite -P expand_seed.cmake
file(READ "${INPUT}" text)
if(BACKEND STREQUAL "postgresql")
  string(REGEX REPLACE "DT\\((-?[0-9]+),([0-9][0-9]:[0-9][0-9]:[0-9][0-9])\\)"
         "(current_date + (\\1) + time '\\2')" text "${text}")
elseif(BACKEND STREQUAL "sqlite")
  string(REGEX REPLACE "DT\\((-?[0-9]+),([0-9][0-9]:[0-9][0-9]:[0-9][0-9])\\)"
         "(date('now', 'localtime', '\\1 days') || ' \\2')" text "${text}")
else()
  message(FATAL_ERROR "unknown backend ${BACKEND}")
endif()
if(text MATCHES "DT\\(-?[0-9]")
  message(FATAL_ERROR "unexpanded DT( macro in ${INPUT}")
endif()
file(WRITE "${OUTPUT}" "-- Generated from seed.sql.in for ${BACKEND}; edit the template.\n${text}")
