# The price list of treatment codes: the code tree with its pending changes, the code dialogs (logic and
# windows) and the price-list file.
list(APPEND CORE_SOURCES CodiciRec.cpp ItemCod.cpp FileDBCod.cpp CodicDialog.cpp IncollaDial.cpp
  PercentualeDial.cpp views/CodicDialogView.cpp views/IncollaDialView.cpp views/PercentualeDialView.cpp)
list(APPEND CORE_LIBS cldbase32 platform_engine platform_profile platform_path platform_ui platform_text
  Qt6::Widgets)
list(APPEND CORE_TEST_SOURCES tests/ItemCodTest.cpp tests/FileDBCodTest.cpp tests/CodiciDialogTest.cpp)
list(APPEND CORE_TEST_LIBS platform_ui_scripted)
set(CORE_TEST_QT ON)
