# The RichEdit 2.0 editor: its character and paragraph formats, the editor over a text document, its
# printout and preview, and the window that shows it.
list(APPEND RTFEDIT_SOURCES CharFormat2.cpp ParaFormat2.cpp RichEditModule2.cpp RichEdit2.cpp RichEdit2Printout.cpp
  views/RichEdit2View.cpp views/RichEdit2PagePreview.cpp)
# The command table is shared with the editor area; built here only when that area is not.
if(NOT "CommandTable.cpp" IN_LIST RTFEDIT_SOURCES)
  list(APPEND RTFEDIT_SOURCES CommandTable.cpp)
endif()
list(APPEND RTFEDIT_LIBS Qt6::Gui Qt6::Widgets Qt6::PrintSupport platform_gdi platform_ui platform_module)
list(APPEND RTFEDIT_TEST_SOURCES tests/RichEdit2FormatTest.cpp tests/RichEdit2Test.cpp tests/RichEdit2PrintoutTest.cpp
  tests/RichEdit2ViewTest.cpp)
list(APPEND RTFEDIT_TEST_LIBS platform_ui_scripted Qt6::PrintSupport Qt6::Test)
# The preview window comes from the toolkit's print area, when it is built.
if(TARGET cldbase32)
  get_target_property(dbkitSources cldbase32 SOURCES)
  if("views/PreviewWindow.cpp" IN_LIST dbkitSources)
    list(APPEND RTFEDIT_SOURCES views/RichEdit2PreviewFrame.cpp)
    list(APPEND RTFEDIT_LIBS cldbase32)
    list(APPEND RTFEDIT_TEST_SOURCES tests/RichEdit2PreviewFrameTest.cpp)
  endif()
endif()
