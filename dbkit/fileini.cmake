# The settings object: local, common and user settings files and folders, "RootDir", and the companion
# programs started at start-up and closed at exit.
list(APPEND DBKIT_SOURCES FileIni.cpp CommandLine.cpp)
list(APPEND DBKIT_LIBS platform_profile platform_registry platform_process platform_path platform_text
  platform_ui)
list(APPEND DBKIT_TEST_SOURCES tests/FileIniTest.cpp tests/CommandLineTest.cpp)
list(APPEND DBKIT_TEST_LIBS platform_ui_scripted)
