# Dates and money: the date value type and date texts, amount formatting and lire/euro conversion.
list(APPEND DBKIT_SOURCES Data.cpp Money.cpp)
list(APPEND DBKIT_LIBS platform_text platform_ui)
list(APPEND DBKIT_TEST_SOURCES tests/DataTest.cpp tests/MoneyTest.cpp)
list(APPEND DBKIT_TEST_LIBS platform_ui_scripted)
