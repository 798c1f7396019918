# The patient archives and their tables: the archive set, the clinical folders, the clinical entries
# and the ledger of movements.
list(APPEND CORE_SOURCES FileDB.cpp DatabaseCartelle.cpp Database.cpp DatabaseContab.cpp)
list(APPEND CORE_LIBS cldbase32 clrtfed platform_engine platform_profile platform_path platform_ui
  platform_text Qt6::Gui)
list(APPEND CORE_TEST_SOURCES tests/FileDBTest.cpp tests/CartelleTest.cpp tests/ClinicaTest.cpp
  tests/ContabTest.cpp)
list(APPEND CORE_TEST_LIBS platform_ui_scripted PkgConfig::PXLIB)
# The notes are read into text documents, which want a GUI application object.
set(CORE_TEST_QT ON)
