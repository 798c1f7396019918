# Process globals, the money summary of a folder, the registry records and the patient texts.
list(APPEND CORE_SOURCES Globali.cpp PrezziStruct.cpp AnStruct.cpp TestiPaziente.cpp)
list(APPEND CORE_LIBS cldbase32 platform_profile platform_path platform_gdi platform_ui platform_text)
list(APPEND CORE_TEST_SOURCES tests/PrezziStructTest.cpp tests/GlobaliTest.cpp tests/AnStructTest.cpp
  tests/TestiPazienteTest.cpp)
list(APPEND CORE_TEST_LIBS platform_ui_scripted)
