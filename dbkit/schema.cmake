# Table layouts, creation and deletion of the suite's tables, opening with upgrades of old layouts, the
# conversion dialog, the reporting of engine results and typed access to fields.
list(APPEND DBKIT_SOURCES Tabelle.cpp CreaTabelle.cpp OpenCursor.cpp ChkRslt.cpp CampiDB.cpp DialConv.cpp
  views/DialConvView.cpp)
list(APPEND DBKIT_LIBS platform_engine platform_ui platform_path platform_text Qt6::Widgets)
list(APPEND DBKIT_TEST_SOURCES tests/SchemaTest.cpp tests/OpenCursorTest.cpp tests/ChkRsltTest.cpp tests/CampiDBTest.cpp
  tests/DialConvViewTest.cpp)
list(APPEND DBKIT_TEST_LIBS platform_ui_scripted PkgConfig::PXLIB)
set(DBKIT_TEST_QT ON)
