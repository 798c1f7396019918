# The engine connection of the process: opening and closing it, the network settings it follows and the
# preparation of the record-lock table of hard locking.
list(APPEND DBKIT_SOURCES MotoreDB.cpp)
list(APPEND DBKIT_LIBS platform_engine platform_locks platform_profile platform_path platform_text platform_ui)
list(APPEND DBKIT_TEST_SOURCES tests/MotoreDBTest.cpp)
list(APPEND DBKIT_TEST_LIBS platform_ui_scripted)
