# Tills and accounts, payment entry and payment plans, the statement of account and its printout.
list(APPEND CORE_SOURCES Casse.cpp Pagamenti.cpp ContPrintout.cpp)
list(APPEND CORE_LIBS cldbase32 platform_module platform_gdi platform_profile platform_path platform_ui
  platform_text)
list(APPEND CORE_TEST_SOURCES tests/CasseTest.cpp tests/PagamentiTest.cpp tests/ContPrintoutTest.cpp)
list(APPEND CORE_TEST_LIBS platform_ui_scripted)
set(CORE_TEST_QT ON)

# Stand-ins for the accounting documents library in the tests, each named as the library in a folder of
# its own beside the test program (the real library will sit in bin itself): one with `Pagamento`, one
# without it.
foreach(variante IN ITEMS acct-test acct-test-vuoto)
  set(modulo clacct32_${variante})
  string(REPLACE "-" "_" modulo ${modulo})
  add_library(${modulo} MODULE tests/TestAcct.cpp)
  target_include_directories(${modulo} PRIVATE ${CMAKE_SOURCE_DIR})
  clinora_warnings(${modulo})
  set_target_properties(${modulo} PROPERTIES PREFIX "" OUTPUT_NAME clacct32
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/${variante})
  if(variante STREQUAL "acct-test-vuoto")
    target_compile_definitions(${modulo} PRIVATE CLACCT_SENZA_PAGAMENTO)
  endif()
endforeach()
# The test program is made after the areas are read: hang the modules on it then.
function(clinora_core_conti_moduli_prova)
  if(TARGET test_core)
    add_dependencies(test_core clacct32_acct_test clacct32_acct_test_vuoto)
  endif()
endfunction()
cmake_language(DEFER CALL clinora_core_conti_moduli_prova)
