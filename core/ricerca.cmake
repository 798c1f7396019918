# Finding patients and the dialogs around the archives: the searches over the open archives, the search
# dialog, the registry pages of a patient and the payer, the standard-archive, price-list and close
# dialogs and the tip window shown while archives open (logic beside, windows in views/).
# It builds on the registry accessor and badges (anagrafica) and the accounts lists (conti).
list(APPEND CORE_SOURCES Ricerca.cpp RicercaDialog.cpp ImpostaArchivi.cpp ImpostaCodici.cpp ChiudiArchivi.cpp
  TipsOpenWin.cpp AnDialog.cpp NewAnDialog.cpp DatiFiscDial.cpp views/AnDialogView.cpp
  views/DatiFiscDialView.cpp views/AnagraficaView.cpp views/RicercaDialogView.cpp views/ImpostaArchiviView.cpp views/ChiudiArchiviView.cpp
  views/TipsOpenWinView.cpp)
list(APPEND CORE_LIBS cldbase32 platform_engine platform_profile platform_path platform_ui platform_gdi
  platform_text Qt6::Widgets)
list(APPEND CORE_TEST_SOURCES tests/RicercaTest.cpp tests/FileDialogsTest.cpp
  tests/AnagraficaDialogTest.cpp)
list(APPEND CORE_TEST_LIBS platform_ui_scripted Qt6::Test)
set(CORE_TEST_QT ON)
# The table of every dialog view opened on a small screen wants the windows of all the areas.
if("views/TerapieDialogView.cpp" IN_LIST CORE_SOURCES AND "views/CodicDialogView.cpp" IN_LIST CORE_SOURCES)
  list(APPEND CORE_TEST_SOURCES tests/DialogViewsTest.cpp)
endif()
