// What a test can judge in the sanitized build (scripts/test-sanitized),
// where the test and the programs it starts run under AddressSanitizer.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kBajoSanitizador = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kBajoSanitizador = true;
#else
inline constexpr bool kBajoSanitizador = false;
#endif
#else
inline constexpr bool kBajoSanitizador = false;
#endif

// A process's memory seen from outside is not the program's there: freed
// blocks wait in the sanitizer's quarantine (256 MB), every block carries
// red zones, and a child started by posix_spawn inherits the test's own
// peak. Bounds on memory are judged by the ordinary build; the sanitized
// build runs the same rows for what the sanitizer finds on the way.
inline constexpr bool kMemoriaMedible = !kBajoSanitizador;

// Instrumented code runs some two to three times slower, and every process
// looks for leaks as it ends. A bound on time that catches a cost out of
// proportion (minutes where milliseconds are due) or a program slow to
// answer, and a time limit a tool must end within, are widened by this
// factor there.
inline constexpr int kFactorLentitud = kBajoSanitizador ? 4 : 1;
