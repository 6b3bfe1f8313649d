add_library(pesagem_warnings INTERFACE)
target_compile_options(pesagem_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Woverloaded-virtual -Wconversion -Wsign-conversion -Wnull-dereference -Wformat=2)

# Warnings as errors (the test command and CI turn it on).
option(PESAGEM_WERROR "Treat the project's warnings as errors" OFF)
if(PESAGEM_WERROR)
  target_compile_options(pesagem_warnings INTERFACE -Werror)
endif()

# AddressSanitizer and UndefinedBehaviorSanitizer over the whole build (the asan-ubsan preset, and the
# sanitizer part of the test command). Any undefined behaviour stops the program.
option(PESAGEM_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(PESAGEM_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
