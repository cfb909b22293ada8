# Writes the manual page at build time from the built program's --help:
#   cmake -DPROGRAM=... -DTOOL=... -DTEMPLATE=... -DOUT=... -DVERSION=...
#         -P make_manpage.cmake
# The help text goes through a file so its lines reach the tool as they are.
execute_process(COMMAND "${PROGRAM}" --help OUTPUT_FILE "${OUT}.help" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed: ${result}")
endif()
execute_process(COMMAND "${TOOL}" "${OUT}.help" "${TEMPLATE}" "${OUT}"
                        "VERSION=${VERSION}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the manual page was not written: ${result}")
endif()
