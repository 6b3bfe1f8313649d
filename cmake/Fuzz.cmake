# libFuzzer targets (PESAGEM_FUZZ=ON, clang only; scripts/run_fuzz.sh configures build-fuzz/ so).
# The whole build is instrumented for the fuzzer's coverage and checked by AddressSanitizer and
# UndefinedBehaviorSanitizer, so that the code a target calls is fuzzed, not only the target's file.
# Each layer keeps its targets in its own fuzz/ folder (fuzz_<name>.cpp, seeds in corpus/fuzz_<name>/);
# the target `pesagem_fuzzers` builds them all.
set(PESAGEM_FUZZ_ENABLED OFF)
if(PESAGEM_FUZZ)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(PESAGEM_FUZZ_ENABLED ON)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
    add_custom_target(pesagem_fuzzers)
  else()
    message(WARNING "PESAGEM_FUZZ needs clang (libFuzzer): no fuzz targets")
  endif()
endif()

# pesagem_add_fuzzer(<name> <source> LIBRARIES <targets>...)
function(pesagem_add_fuzzer name source)
  if(NOT PESAGEM_FUZZ_ENABLED)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 2 F "" "" "LIBRARIES")
  add_executable(${name} ${source})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBRARIES} pesagem_warnings)
  add_dependencies(pesagem_fuzzers ${name})
endfunction()
