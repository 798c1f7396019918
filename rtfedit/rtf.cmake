# The RTF reader and writer: notes as the old editor stored them, and as common word processors read them.
list(APPEND RTFEDIT_SOURCES Rtf.cpp RtfReader.cpp RtfWriter.cpp Picture.cpp)
list(APPEND RTFEDIT_LIBS Qt6::Gui)
list(APPEND RTFEDIT_PRIVATE_LIBS platform_text)
list(APPEND RTFEDIT_TEST_SOURCES tests/RtfReaderTest.cpp tests/RtfWriterTest.cpp tests/RtfRobustnessTest.cpp
  tests/PictureTest.cpp tests/TestSupport.cpp)
list(APPEND RTFEDIT_TEST_LIBS platform_text)
# The tests need a QApplication: pictures and fonts of a text document want a GUI application.
set(RTFEDIT_TEST_QT ON)
