# The chart of a clinical folder: its treatment nodes and the chart itself, the treatment entry
# dialogs, the operators dialog and the colour controls (logic beside, windows in views/), and the
# tooth and area names of a chart picture.
list(APPEND CORE_SOURCES Item.cpp ArrayOfItem.cpp NomiZone.cpp ModTerapieDialog.cpp TerapieDialog.cpp
  SchemaDentiDialog.cpp DentiMancantiDialog.cpp DatiOperatorDialog.cpp OperatorDialog.cpp
  views/StColor.cpp views/ListColor.cpp views/CaselleDenti.cpp views/CampiTerapia.cpp
  views/ModTerapieDialogView.cpp views/TerapieDialogView.cpp views/DentiMancantiDialogView.cpp
  views/SchemaDentiDialogView.cpp views/OperatorDialogView.cpp views/DialogViews.cpp)
list(APPEND CORE_LIBS cldbase32 platform_engine platform_profile platform_path platform_ui platform_text
  Qt6::Widgets)
list(APPEND CORE_TEST_SOURCES tests/ItemTest.cpp tests/TrattamentiDialogTest.cpp tests/OperatoriTest.cpp
  tests/CartellaClinicaTest.cpp)
list(APPEND CORE_TEST_LIBS platform_ui_scripted)
set(CORE_TEST_QT ON)
