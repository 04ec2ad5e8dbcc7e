# The target systems this half is the default for (CMAKE_SYSTEM_NAME).
set(PLATFORM_HALF_FOR Windows)
