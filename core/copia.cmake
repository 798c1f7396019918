# Copying and moving patients between archives, and merging and renumbering a patient's folders; each
# operation one transaction over every table it touches. Needs the patient lock (anagrafica) and the
# engine connection's lock-table settings (the toolkit's motore area).
list(APPEND CORE_SOURCES CopiaPaziente.cpp FondiCartelle.cpp)
list(APPEND CORE_LIBS cldbase32 clrtfed platform_engine platform_ui platform_text Qt6::Gui)
list(APPEND CORE_TEST_SOURCES tests/CopiaPazienteTest.cpp tests/FondiCartelleTest.cpp)
set(CORE_TEST_QT ON)
