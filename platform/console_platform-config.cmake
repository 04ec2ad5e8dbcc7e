# The console platform, installed: find_package(console_platform) gives the target
# console_platform::console_platform, whose include folder, C++ standard, libraries and link
# options are those that a program on the platform needs.
include(${CMAKE_CURRENT_LIST_DIR}/console_platform-targets.cmake)
