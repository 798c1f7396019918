# Letterheads, fonts of the settings and treatment types, the print preview and the print margins.
list(APPEND DBKIT_SOURCES FontIni.cpp FontClinica.cpp DatiPrestDialog.cpp TipoCodDialog.cpp Intestazione.cpp
  IntestazioneDial.cpp Preview.cpp MarginiDialog.cpp views/FontSample.cpp views/CenterDialog.cpp
  views/MarginiDialogView.cpp views/DatiPrestDialogView.cpp views/TipoCodDialogView.cpp views/DialogViews.cpp
  views/IntestazioneDialView.cpp views/PreviewWindow.cpp)
list(APPEND DBKIT_LIBS platform_gdi platform_profile platform_ui platform_ui_qt platform_path platform_text
  Qt6::Gui Qt6::Widgets Qt6::PrintSupport)
list(APPEND DBKIT_TEST_SOURCES tests/IntestazioneTest.cpp tests/FontIniTest.cpp tests/FontClinicaTest.cpp tests/PreviewTest.cpp tests/IntestazioneDialTest.cpp tests/PrintViewsTest.cpp)
list(APPEND DBKIT_TEST_LIBS platform_ui_scripted)
set(DBKIT_TEST_QT ON)
# With the settings object built as well, the places of these settings come from it.
if("FileIni.cpp" IN_LIST DBKIT_SOURCES)
  list(APPEND DBKIT_SOURCES LuoghiStampa.cpp)
endif()
