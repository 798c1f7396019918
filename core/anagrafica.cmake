# The registry accessor (loading and saving a patient's row, recalls, positioning, deletion), badges and
# the two-level lock of the patient being edited.
list(APPEND CORE_SOURCES DatabaseAn.cpp Badge.cpp LockPaziente.cpp)
list(APPEND CORE_LIBS cldbase32 platform_engine platform_profile platform_path platform_ui platform_text)
list(APPEND CORE_TEST_SOURCES tests/AnagraficaTest.cpp tests/LockPazienteTest.cpp tests/BadgeTest.cpp)
list(APPEND CORE_TEST_LIBS platform_ui_scripted)
