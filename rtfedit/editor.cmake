# The editor windows: the rich-text window and its commands, the notes kept in a table field, the
# outside editor and the printing of notes; their widget in views/.
list(APPEND RTFEDIT_SOURCES CommandTable.cpp ContextMenuModel.cpp OutsideEditor.cpp RichEditOle.cpp
  RichEditOleDB.cpp RichEditOlePr.cpp views/RichEditOleView.cpp)
list(APPEND RTFEDIT_LIBS platform_ui platform_engine platform_gdi Qt6::Widgets)
list(APPEND RTFEDIT_PRIVATE_LIBS platform_process platform_ui_qt Qt6::PrintSupport)
list(APPEND RTFEDIT_TEST_SOURCES tests/RichEditOleTest.cpp tests/RichEditOleDBTest.cpp tests/RichEditOlePrTest.cpp
  tests/OutsideEditorTest.cpp tests/RichEditOleViewTest.cpp)
list(APPEND RTFEDIT_TEST_LIBS platform_ui_scripted platform_engine platform_gdi)
